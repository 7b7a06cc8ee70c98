// The end of the session through the real signal path: no open dialog holds
// it up, the notes are written, a failed save is reported on standard error.
#include "harness/VelnorRun.h"

#include <csignal>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// One case of the parameterised test: the name shown in the test label and the signal sent.
struct EndSignal {
    const char *name;
    int number;
};

// Lets GoogleTest print the case by its name instead of as raw bytes.
void PrintTo(const EndSignal &s, std::ostream *os)
{
    *os << s.name;
}

// Clicks go to offsets from EditorX and EditorY plus 28; adding and quitting use the same column
// at different rows.
class SessionEnd : public VelnorRun
{
protected:
    // this-> is needed because the parameter x hides the member function x().
    void clickEditor(int x, int y) { ASSERT_TRUE(this->x().click(EditorX + x, EditorY + 28 + y)); }
    void clickAdd() { clickEditor(399 + 73, 94 + 12); }
    void clickQuit() { clickEditor(399 + 73, 411 + 12); }
};

class SessionEndWhileTheQuestionIsOpen : public SessionEnd, public testing::WithParamInterface<EndSignal>
{
};

// Quitting opens a question window titled "Velnor 1.0". The signal must still end the program with
// status 0 while that question is open.
TEST_P(SessionEndWhileTheQuestionIsOpen, EndsAndWritesTheNotes)
{
    Process &velnor = startVelnor();
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Velnor"), 0u);
    clickAdd();
    ASSERT_EQ(x().waitForWindows(velnor.pid(), 2).size(), 2u);
    clickQuit();
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Velnor 1.0"), 0u) << "no question";
    velnor.signal(GetParam().number);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    // Started without notes, so the notes live in the data folder.
    const std::string written = readFile(folder().dataNotesFile());
    // The added note has an empty name, so its line starts "NAME=\t"; a single '\n' in the file
    // means exactly one note was written.
    EXPECT_EQ(written.rfind("NAME=\t", 0), 0u) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
}

INSTANTIATE_TEST_SUITE_P(SessionEnd, SessionEndWhileTheQuestionIsOpen,
    testing::Values(EndSignal {"sigterm", SIGTERM}, EndSignal {"sighup", SIGHUP}, EndSignal {"sigint", SIGINT}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SessionEnd, ALinkWhoseFolderIsMissingReportsTheFailedSaveOnStandardError)
{
    // The notes file is a link into a folder that does not exist. The save must fail, leaving the
    // link in place and creating no folder.
    fs::create_symlink(folder().dir() / "fehlt" / "Notes.nts", folder().notesFile());
    Process &velnor = startVelnor();
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Velnor"), 0u);
    clickAdd();
    // The delayed save fails and says so.
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Velnor 1.0"), 0u) << "no save error";
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    EXPECT_NE(log().find("Velnor 1.0: Datei \"" + folder().notesFile().string() + "\" kann nicht erstellt werden."),
        std::string::npos);
    EXPECT_TRUE(fs::is_symlink(folder().notesFile()));
    EXPECT_FALSE(fs::exists(folder().dir() / "fehlt"));
}

TEST_F(SessionEnd, WhileTheReadingErrorOfTheStartIsOpen)
{
    // The middle line has a non-numeric X, which opens a reading error at start. Ending while that
    // error is open must leave the file byte for byte as it was.
    const std::string file
        = noteLine("eins", 40, 40) + "\r\nNAME=zwei\tX=zehn\r\n" + noteLine("drei", 400, 40) + "\r\n";
    writeFile(folder().notesFile(), file);
    Process &velnor = startVelnor();
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Velnor 1.0"), 0u) << "no reading error";
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    EXPECT_TRUE(readFile(folder().notesFile()) == file);
}

TEST_F(SessionEnd, WithManyNotesTheFileIsWrittenCompletely)
{
    constexpr int kNotes = 250;
    std::string file;
    for (int i = 0; i < kNotes; ++i)
        file += noteLine("Notiz " + std::to_string(i), 20 + (i % 40) * 20, 20 + (i / 40) * 30) + "\r\n";
    writeFile(folder().notesFile(), file);
    Process &velnor = startVelnor();
    ASSERT_EQ(x().waitForWindows(velnor.pid(), kNotes, 100s).size(), static_cast<std::size_t>(kNotes));
    // One change, so the file is written at the end and not only kept.
    std::string expected = file;
    const WindowId first = waitForWindowNamed(velnor.pid(), "Notiz 0");
    ASSERT_NE(first, 0u);
    // Grabbed left of where the second note begins.
    ASSERT_TRUE(x().drag(30, 34, 30 + 200, 34 + 160));
    ASSERT_TRUE(waitUntil([&] { return x().geometry(first).value_or(Rect {}).x == 220; }, 20s));
    // The length 11 covers "\tX=20\tY=20\t" exactly: three tabs plus two four-character fields.
    expected.replace(expected.find("\tX=20\tY=20\t"), 11, "\tX=220\tY=180\t");
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(60s)));
    EXPECT_TRUE(readFile(folder().notesFile()) == expected);
}

} // namespace
