/*
 * Tests reading, writing and deleting a run-at-login value stored as an XDG autostart desktop
 * entry. For each test the fixture points XDG_CONFIG_HOME at a temporary folder and restores it
 * afterwards, so every call resolves its autostart paths there. The cases cover the keys of the
 * written file and the quoting of unusual paths, so that neither the entry parser nor a shell
 * splits them. They also cover malformed entries and entries switched off by Hidden or
 * X-GNOME-Autostart-enabled. Finally they cover taking over an entry stored under the older file
 * name, and failure when the entry path is a folder.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/system/RunValue.h"
#include "platform/text/Exceptions.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdlib>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

// The entry is named after the application ID; earlier versions used the value's name.
const char *const kEntry = "autostart/" VELNOR_APP_ID ".desktop";
// The older file name, used to check that ReadRunValue still honours it and that writing or
// deleting removes it.
const char *const kOldEntry = "autostart/Velnor.desktop";

class RunValueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caller's value is saved before the override so TearDown can put it back.
        saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    void TearDown() override
    {
        // An empty saved value is treated as unset, so a variable that was set to an empty string
        // ends up removed rather than restored.
        if (saved.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved);
    }
    // Absolute path of the current entry inside the temporary config folder, used for existence
    // checks and removal.
    QString entry() const { return config.file(q(kEntry)); }

    test::TempDir config;
    QByteArray saved;
};

TEST_F(RunValueTest, NoEntryGivesDefaultAndDeleteIsHarmless)
{
    // With no entry at all, the default passed in comes back unchanged, whether empty or not, and
    // deleting creates no file.
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("")), q(""));
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("dflt")), q("dflt"));
    DeleteRunValue(q("Velnor"));
    EXPECT_FALSE(QFile::exists(entry()));
}

TEST_F(RunValueTest, WriteCreatesFolderAndAValidEntry)
{
    // The autostart subfolder does not exist yet, so WriteRunValue must create it.
    ASSERT_FALSE(QDir(config.path() + q("/autostart")).exists());
    WriteRunValue(q("Velnor"), q("/opt/velnor/velnor"));
    const QByteArray text = config.read(q(kEntry));
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nName=Velnor\n"));
    // The path is stored inside double quotes, but ReadRunValue returns it without them.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/velnor/velnor\"\n"));
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("")), q("/opt/velnor/velnor"));
    DeleteRunValue(q("Velnor"));
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("")), q(""));
}

TEST_F(RunValueTest, OddPathsRoundTripAndAreNeverSplit)
{
    const char *paths[] = {
        "/home/anna/Meine Programme/velnor",
        "/tmp/a\"b/velnor",
        "/tmp/$HOME/`id`/velnor",
        "/tmp/100%/%f/velnor",
        "/tmp/back\\slash\\velnor",
        "/tmp/semi;colon&amp|pipe'quote/velnor",
        "/tmp/tab\there/new\nline/velnor",
        "/tmp/Ümläut/velnor",
    };
    for (const char *p : paths) {
        SCOPED_TRACE(p);
        WriteRunValue(q("Velnor"), q(p));
        EXPECT_EQ(ReadRunValue(q("Velnor"), q("")), q(p));
        // The path never breaks the entry into further lines or keys.
        const QString text = QString::fromUtf8(config.read(q(kEntry)));
        // Whatever characters the path holds, the entry keeps the same number of newlines and a
        // single Exec key, so a tab or newline in the path cannot appear raw.
        EXPECT_EQ(text.count(QLatin1Char('\n')), 11);
        EXPECT_EQ(text.count(q("\nExec=")), 1);
    }
}

TEST_F(RunValueTest, ShellSeesOneArgumentForTheQuotedPath)
{
    // The quoting inside the Exec value is that of a POSIX shell word, so a
    // shell parses it back to the same single argument and runs nothing else.
    const QString path = q("/tmp/x $(touch pwned) `touch pwned2` \"q\" \\b/velnor");
    // Undoing one level of doubled backslashes removes the desktop-entry escaping and leaves the
    // shell-quoted word.
    const QString quoted = execLineFor(path).replace(q("\\\\"), q("\\"));
    QProcess shell;
    // The shell runs in the temporary folder, so any command substitution that ran would leave
    // pwned or pwned2 there, which the last two checks look for.
    shell.setWorkingDirectory(config.path());
    // printf '%s' prints its argument verbatim, so the output equals the path only if the shell
    // parsed the quoted text as one unchanged word.
    shell.start(q("/bin/sh"), {q("-c"), q("printf '%s' ") + quoted});
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), path);
    EXPECT_FALSE(QFile::exists(config.file(q("pwned"))));
    EXPECT_FALSE(QFile::exists(config.file(q("pwned2"))));
}

TEST_F(RunValueTest, EntriesThatDoNotHoldOnePath)
{
    // Each case writes raw entry text and checks what ReadRunValue returns. An unquoted Exec comes
    // back as written, arguments included. An Exec outside [Desktop Entry], a missing Exec,
    // invalid UTF-8 or a zero byte all give the default. The explicit length 24 in the binary case
    // keeps the zero byte but drops what follows it.
    const struct
    {
        const char *name;
        QByteArray content;
        const char *value;
    } cases[] = {
        {"arguments", "[Desktop Entry]\nExec=/opt/velnor --hidden\n", "/opt/velnor --hidden"},
        {"quoted_inside_quotes", "[Desktop Entry]\nExec=\"\\\\\"/opt/velnor\\\\\"\"\n", "\"/opt/velnor\""},
        {"plain_unquoted", "[Desktop Entry]\nExec=/opt/velnor\n", "/opt/velnor"},
        {"exec_in_other_group", "[Desktop Action x]\nExec=/opt/velnor\n", "dflt"},
        {"no_exec", "[Desktop Entry]\nName=Velnor\n", "dflt"},
        {"not_utf8", "[Desktop Entry]\nExec=\xff\xfe/opt\n", "dflt"},
        {"binary", QByteArray("[Desktop Entry]\nExec=/a\0b\n", 24), "dflt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        config.write(q(kEntry), c.content);
        EXPECT_EQ(ReadRunValue(q("Velnor"), q("dflt")), q(c.value));
    }
}

TEST_F(RunValueTest, SwitchedOffEntriesCountAsNone)
{
    // In [Desktop Entry], Hidden=true or X-GNOME-Autostart-enabled set to false or 0 makes the
    // entry count as absent, whatever the key order. The opposite values, or a switch placed in
    // another group, leave the Exec value in force.
    const struct
    {
        const char *name;
        QByteArray content;
        const char *value;
    } cases[] = {
        {"hidden", "[Desktop Entry]\nExec=/opt/velnor\nHidden=true\n", "dflt"},
        {"hidden_before_exec", "[Desktop Entry]\nHidden=true\nExec=/opt/velnor\n", "dflt"},
        {"gnome_disabled", "[Desktop Entry]\nExec=/opt/velnor\nX-GNOME-Autostart-enabled=false\n", "dflt"},
        {"gnome_disabled_as_zero", "[Desktop Entry]\nExec=/opt/velnor\nX-GNOME-Autostart-enabled=0\n", "dflt"},
        {"not_hidden", "[Desktop Entry]\nExec=/opt/velnor\nHidden=false\n", "/opt/velnor"},
        {"gnome_enabled", "[Desktop Entry]\nExec=/opt/velnor\nX-GNOME-Autostart-enabled=true\n", "/opt/velnor"},
        {"switch_in_other_group", "[Desktop Entry]\nExec=/opt/velnor\n[Desktop Action x]\nHidden=true\n",
         "/opt/velnor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        config.write(q(kEntry), c.content);
        EXPECT_EQ(ReadRunValue(q("Velnor"), q("dflt")), q(c.value));
    }
}

TEST_F(RunValueTest, WritingOverASwitchedOffEntryEnablesIt)
{
    // Both switches are set off before writing; the rewrite must drop them so that the new value
    // is read back.
    config.write(q(kEntry),
                 "[Desktop Entry]\nExec=/old\nHidden=true\nX-GNOME-Autostart-enabled=false\n");
    WriteRunValue(q("Velnor"), q("/opt/velnor"));
    const QByteArray text = config.read(q(kEntry));
    EXPECT_FALSE(text.contains("Hidden=true"));
    EXPECT_FALSE(text.contains("X-GNOME-Autostart-enabled=false"));
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("dflt")), q("/opt/velnor"));
}

TEST_F(RunValueTest, EntryThatIsAFolderCountsAsNone)
{
    // mkpath puts a folder where the entry file should be. Reading treats it as no entry, while
    // writing must throw ERegistryException with the message checked below.
    QDir().mkpath(entry());
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("dflt")), q("dflt"));
    try {
        WriteRunValue(q("Velnor"), q("/opt/velnor"));
        FAIL() << "no error";
    } catch (const ERegistryException &e) {
        EXPECT_EQ(e.message(), q("Fehler beim Setzen der Daten für 'Velnor'"));
    }
}

TEST_F(RunValueTest, EntryUnderTheOldNameCountsUntilTheNewOneGivesAValue)
{
    // Precedence: a new entry that is on wins. A new entry that is switched off yields to an old
    // entry that is on. The old entry counts only while it is on.
    const QByteArray on = "[Desktop Entry]\nExec=/old/velnor\n";
    const QByteArray off = "[Desktop Entry]\nExec=/old/velnor\nHidden=true\n";
    const QByteArray newer = "[Desktop Entry]\nExec=/new/velnor\n";
    const QByteArray newerOff = "[Desktop Entry]\nExec=/new/velnor\nX-GNOME-Autostart-enabled=false\n";
    const struct
    {
        const char *name;
        QByteArray oldEntry;
        QByteArray newEntry;
        const char *value;
    } cases[] = {
        {"old_only", on, {}, "/old/velnor"},
        {"old_switched_off", off, {}, "dflt"},
        {"new_before_old", on, newer, "/new/velnor"},
        {"new_switched_off", on, newerOff, "/old/velnor"},
        {"both_switched_off", off, newerOff, "dflt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Any new entry left by the previous round is removed first; an empty newEntry means none
        // is written this round.
        QFile::remove(entry());
        config.write(q(kOldEntry), c.oldEntry);
        if (!c.newEntry.isEmpty())
            config.write(q(kEntry), c.newEntry);
        EXPECT_EQ(ReadRunValue(q("Velnor"), q("dflt")), q(c.value));
    }
}

TEST_F(RunValueTest, WritingReplacesTheEntryUnderTheOldNameOnce)
{
    config.write(q(kOldEntry), "[Desktop Entry]\nExec=/old/velnor\n");
    // The write replaces the old-name entry with one under the new name, with Exec quoted and an
    // Icon key from the application ID. A second write, with no old entry present, must also
    // succeed.
    WriteRunValue(q("Velnor"), q("/opt/velnor"));
    EXPECT_FALSE(QFile::exists(config.file(q(kOldEntry))));
    EXPECT_TRUE(config.read(q(kEntry)).contains("\nExec=\"/opt/velnor\"\n"));
    EXPECT_TRUE(config.read(q(kEntry)).contains("\nIcon=" VELNOR_APP_ID "\n"));
    WriteRunValue(q("Velnor"), q("/opt/velnor"));
    EXPECT_FALSE(QFile::exists(config.file(q(kOldEntry))));
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("dflt")), q("/opt/velnor"));

    config.write(q(kOldEntry), "[Desktop Entry]\nExec=/old/velnor\n");
    // Deleting removes entries under both names.
    DeleteRunValue(q("Velnor"));
    EXPECT_FALSE(QFile::exists(config.file(q(kOldEntry))));
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("dflt")), q("dflt"));
}

TEST_F(RunValueTest, FailedWriteKeepsTheEntryUnderTheOldName)
{
    const QByteArray old = "[Desktop Entry]\nExec=/old/velnor\n";
    config.write(q(kOldEntry), old);
    // The folder at the new entry path makes the write fail. The old entry must then stay byte for
    // byte and still be read.
    QDir().mkpath(entry());
    EXPECT_THROW(WriteRunValue(q("Velnor"), q("/opt/velnor")), ERegistryException);
    EXPECT_EQ(config.read(q(kOldEntry)), old);
    EXPECT_EQ(ReadRunValue(q("Velnor"), q("dflt")), q("/old/velnor"));
}

TEST_F(RunValueTest, ConfigHomeFallsBackToDotConfig)
{
    // With XDG_CONFIG_HOME unset, both paths resolve under ~/.config; TearDown still restores
    // whatever was saved.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(autostartEntryPath(), QDir::homePath() + q("/.config/autostart/" VELNOR_APP_ID ".desktop"));
    EXPECT_EQ(legacyAutostartEntryPath(q("Velnor")), QDir::homePath() + q("/.config/autostart/Velnor.desktop"));
}

TEST(RunValue, AsciiCaseOnly)
{
    // Only ASCII letters fold, so A to Z match a to z. Ä and ä stay distinct, and a trailing space
    // makes two paths differ.
    EXPECT_TRUE(sameIgnoringAsciiCase(q("/Opt/VELNOR"), q("/opt/velnor")));
    EXPECT_FALSE(sameIgnoringAsciiCase(q("/opt/Ä"), q("/opt/ä")));
    EXPECT_FALSE(sameIgnoringAsciiCase(q("/opt/a"), q("/opt/a ")));
}

} // namespace
