/*
 * Tests how notesFilePathFor picks the notes file for a given program folder. A table of cases
 * drives one parameterized test. Each case builds a temporary layout, sets HOME and XDG_DATA_HOME
 * through ScopedEnv, and compares the chosen path. The expected rules are these: a notes file
 * beside the program wins, even in a read-only folder. Otherwise the file goes into a subfolder of
 * the data home, and an unset or relative XDG_DATA_HOME falls back to HOME/.local/share. A second
 * test checks that a dangling link beside the program still counts as the file there.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"
#include "support/TempDir.h"

#include "editor/NotesFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <string>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

// Sets or unsets an environment variable for one test, then restores it.
class ScopedEnv
{
public:
    // The members are initialized in declaration order, so FHad and FOld capture the variable
    // before the body changes it. An empty optional unsets the variable instead of setting it to
    // an empty value.
    ScopedEnv(const char *name, const std::optional<QString> &value)
        : FName(name)
        , FHad(qEnvironmentVariableIsSet(name))
        , FOld(qgetenv(name))
    {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        // FHad is needed because qgetenv returns an empty array both for an unset variable and for
        // one set to empty, and the destructor must restore the right one of the two.
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char *FName;
    bool FHad;
    QByteArray FOld;
};

enum class DataHome { Absolute, Unset, Relative };

struct PlaceCase
{
    const char *name;
    bool notesBesideProgram;
    bool programFolderWritable;
    DataHome dataHome;
    const char *expected; // relative to the test's folder
};

// Lets gtest print just the case name when a parameterized test fails.
void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }

// The expected paths are relative to the temporary folder, and each case sets HOME inside it, so
// the fallback under .local/share also lands there.
const PlaceCase kPlaces[] = {
    {"file_beside_program_is_used_there", true, true, DataHome::Absolute, "bin/Notes.nts"},
    {"file_beside_read_only_program_is_used_there", true, false, DataHome::Absolute, "bin/Notes.nts"},
    {"writable_program_folder_without_file_uses_data_home", false, true, DataHome::Absolute,
     "data/velnor/Notes.nts"},
    {"read_only_program_folder_uses_data_home", false, false, DataHome::Absolute, "data/velnor/Notes.nts"},
    {"unset_data_home_means_local_share", false, true, DataHome::Unset, "home/.local/share/velnor/Notes.nts"},
    {"relative_data_home_is_ignored", false, true, DataHome::Relative, "home/.local/share/velnor/Notes.nts"},
};

class NotesPlace : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(NotesPlace, ChosenByTheFileBesideTheProgramThenTheDataFolder)
{
    const PlaceCase &c = GetParam();
    test::TempDir dir;
    const QString bin = dir.file(q("bin"));
    QDir().mkpath(bin);
    if (c.notesBesideProgram)
        dir.write(q("bin/Notes.nts"), "NAME=x\r\n");
    if (!c.programFolderWritable)
        QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // For DataHome::Unset the optional stays empty, and ScopedEnv then unsets the variable.
    std::optional<QString> dataHome;
    if (c.dataHome == DataHome::Absolute)
        dataHome = dir.file(q("data"));
    else if (c.dataHome == DataHome::Relative)
        dataHome = q("relative/data");
    // These are declared after the setup and destroyed at the end of the test, so both variables
    // are restored whatever the checks find.
    const ScopedEnv home("HOME", dir.file(q("home")));
    const ScopedEnv data("XDG_DATA_HOME", dataHome);

    const QString path = notesFilePathFor(bin);
    // Write permission is given back right after the call, so the temporary folder can be cleaned
    // up again.
    QFile::setPermissions(bin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_EQ(path, dir.file(q(c.expected)));
    // The folder is there to write into; nothing else appears beside the program.
    EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
    // A file exists beside the program afterwards only in the cases that put one there.
    EXPECT_EQ(QFileInfo::exists(dir.file(q("bin/Notes.nts"))), c.notesBesideProgram);
}

// The row's name becomes the test name, so names must use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, NotesPlace, ::testing::ValuesIn(kPlaces),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(NotesPlaceLink, ALinkBesideTheProgramIsUsedEvenWhenItsTargetIsMissing)
{
    test::TempDir dir;
    const QString bin = dir.file(q("bin"));
    QDir().mkpath(bin);
    // The target's folder does not exist, so the link dangles and QFileInfo::exists reports false
    // for it; the choice still has to take the link.
    ASSERT_TRUE(QFile::link(dir.file(q("gone/Notes.nts")), dir.file(q("bin/Notes.nts"))));
    const ScopedEnv home("HOME", dir.file(q("home")));
    const ScopedEnv data("XDG_DATA_HOME", std::optional<QString>(dir.file(q("data"))));

    EXPECT_EQ(notesFilePathFor(bin), dir.file(q("bin/Notes.nts")));
    // Choosing the link must not create the program's folder under the data home.
    EXPECT_FALSE(QFileInfo::exists(dir.file(q("data/velnor"))));
}

} // namespace
