// Damaged, unreadable, linked and huge notes files, and thousands of alarms
// under a low limit of open files: the real program loses no note.
#include "harness/VelnorRun.h"
#include "support/DescriptorLimit.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <random>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// No members of its own: VelnorRun's folder, session and helpers serve every test below.
class DamagedNotesFile : public VelnorRun
{
};

TEST_F(DamagedNotesFile, ANulInTheSecondOfThreeLinesLosesNoNote)
{
    const std::string first = noteLine("eins", 40, 40), second = noteLine("zwei", 400, 40),
                      third = noteLine("drei", 760, 40);
    std::string damaged = second;
    // Four characters into "Text zwei" is the blank, so one NUL replaces it inside the second of
    // three lines.
    damaged[damaged.find("Text zwei") + 4] = '\0';
    writeFile(folder().notesFile(), first + "\r\n" + damaged + "\r\n" + third + "\r\n");
    Process &velnor = startVelnor();
    ASSERT_TRUE(answerBox(velnor.pid())) << "no word about the NUL";
    EXPECT_EQ(x().waitForWindows(velnor.pid(), 3).size(), 3u);
    // The third note shows, so reading went on past the damaged line.
    EXPECT_NE(waitForWindowNamed(velnor.pid(), "drei"), 0u);
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    // The NUL is read as the blank it stands for; every note is still there.
    std::string repaired = damaged;
    // Putting the blank back gives exactly the undamaged second line, which is what the program
    // must write.
    repaired[repaired.find('\0')] = ' ';
    EXPECT_EQ(readFile(folder().notesFile()), first + "\r\n" + repaired + "\r\n" + third + "\r\n");
}

// The notes file is a folder, or a file the user may not read.
struct Unreadable {
    const char *name;
    bool folder;
};

// Lets googletest print the parameter by its name.
void PrintTo(const Unreadable &u, std::ostream *os)
{
    *os << u.name;
}

class UnreadableNotesFile : public VelnorRun, public testing::WithParamInterface<Unreadable>
{
};

TEST_P(UnreadableNotesFile, IsReportedNeverWrittenAndANewNoteIsSavedBesideIt)
{
    const fs::path notes = folder().notesFile();
    if (GetParam().folder) {
        fs::create_directory(notes);
        writeFile(notes / "inhalt", "bleibt");
    } else {
        // Permissions do not stop root, so a file without permissions would still be read.
        if (::geteuid() == 0)
            GTEST_SKIP() << "root reads every file";
        writeFile(notes, noteLine("alt", 40, 40) + "\r\n");
        fs::permissions(notes, fs::perms::none);
    }
    Process &velnor = startVelnor();
    ASSERT_TRUE(answerBox(velnor.pid())) << "the reading error";
    // The editor is there; "Hinzufügen" adds a note.
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Velnor"), 0u);
    // The editor's "Hinzufügen" button: panel position 399 + 73, 94 + 12 below the 28-pixel title
    // bar.
    ASSERT_TRUE(x().click(EditorX + 399 + 73, EditorY + 28 + 94 + 12));
    ASSERT_TRUE(answerBox(velnor.pid())) << "no word where the new note goes";
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    // The new note goes to "Notes.nts.neu" beside the file that could not be read: one line with
    // an empty name.
    const std::string aside = readFile(folder().dir() / "Notes.nts.neu");
    EXPECT_EQ(aside.rfind("NAME=\t", 0), 0u) << aside;
    EXPECT_EQ(std::count(aside.begin(), aside.end(), '\n'), 1);
    if (GetParam().folder) {
        EXPECT_EQ(readFile(notes / "inhalt"), "bleibt");
    } else {
        // Read access comes back so the unchanged content can be compared.
        fs::permissions(notes, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readFile(notes), noteLine("alt", 40, 40) + "\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(DamagedNotesFile, UnreadableNotesFile,
    testing::Values(Unreadable {"folder", true}, Unreadable {"no_permission", false}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(DamagedNotesFile, ALinkIsKeptAndItsTargetWritten)
{
    const fs::path target = folder().dir() / "echt" / "Notizen.nts";
    fs::create_directories(target.parent_path());
    // Only NAME and the place fields are in the line; the rest stay out when it is written back.
    writeFile(target, "NAME=kurz\tX=40\tY=40\tWIDTH=329\tHEIGHT=203\r\n");
    fs::create_symlink(target, folder().notesFile());
    Process &velnor = startVelnor();
    const WindowId note = waitForWindowNamed(velnor.pid(), "kurz");
    ASSERT_NE(note, 0u);
    ASSERT_TRUE(waitUntil([&] { return x().geometry(note).has_value() && x().geometry(note)->x == 40; }, 10s, 100ms));
    // Grabs the title bar 60 pixels in and 14 down, then drags 200 to the right: x goes from 40 to
    // 240.
    ASSERT_TRUE(x().drag(40 + 60, 40 + 14, 40 + 60 + 200, 40 + 14));
    // Only the place changes; the fields the line leaves out stay out.
    const std::string moved = "NAME=kurz\tX=240\tY=40\tWIDTH=329\tHEIGHT=203\r\n";
    // The save goes through the link into its target.
    EXPECT_TRUE(waitUntil([&] { return readFile(target) == moved; }, 30s, 200ms)) << readFile(target);
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    EXPECT_TRUE(fs::is_symlink(folder().notesFile()));
    EXPECT_EQ(fs::read_symlink(folder().notesFile()), target);
    EXPECT_EQ(readFile(target), moved);
}

TEST_F(DamagedNotesFile, RandomBytesEndCleanlyAndTheFileIsLeftByteForByte)
{
    // A fixed seed gives the same 4096 bytes on every run.
    std::mt19937 random(14);
    std::string bytes(4096, '\0');
    for (char &b : bytes)
        b = static_cast<char>(random() & 0xFF);
    writeFile(folder().notesFile(), bytes);
    Process &velnor = startVelnor();
    // Whatever it reports (NULs, values it cannot read), every box is answered.
    waitUntil(
        [&] {
            // Each pass waits up to 5 s for a message box and answers it; a pass with no box ends
            // the loop, and 60 s ends it in any case.
            const WindowId box = waitForWindowNamed(velnor.pid(), "Velnor 1.0", 5s);
            if (box == 0)
                return true;
            x().focus(box);
            x().key("Return");
            return false;
        },
        60s, 200ms);
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    // Not a notes file: never written over, so no backup is needed either.
    EXPECT_EQ(readFile(folder().notesFile()), bytes);
    EXPECT_FALSE(fs::exists(folder().dir() / "Notes.nts.bak"));
}

TEST_F(DamagedNotesFile, ALongLineOpensAndComesBackUnchanged)
{
    // 20 MB of text with a line break every 70 characters, in one note.
    std::string text;
    // 20u << 20 is 20 MiB; 70-byte pieces are added until that is reached, 299594 of them.
    text.reserve(20u << 20);
    while (text.size() < (20u << 20))
        text += std::string(69, 'x') + '\b';
    std::string line = noteLine("lang", 40, 40);
    // "TEXT=Text lang" is 14 characters long; the note's whole text becomes the long one.
    line.replace(line.find("TEXT=Text lang"), 14, "TEXT=" + text);
    writeFile(folder().notesFile(), line + "\r\n");
    Process &velnor = startVelnor();
    EXPECT_NE(waitForWindowNamed(velnor.pid(), "lang", 90s), 0u) << "no note window within 90 s";
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(60s)));
    // A comparison with == reports only true or false, not both 20 MB strings.
    EXPECT_TRUE(readFile(folder().notesFile()) == line + "\r\n");
}

using test::DescriptorLimit;

TEST_F(DamagedNotesFile, HundredsOfAlarmsLoadUnderALowLimitOfOpenFiles)
{
    // Twice as many armed alarms as the program may open files.
    constexpr int kAlarms = 300;
    std::string file;
    // 40 notes to a row, 20 pixels apart, rows 30 pixels apart: note 41 sits at 40, 50; note i
    // rings i weeks ahead.
    for (int i = 0; i < kAlarms; ++i)
        file += noteLine(
                    "Alarm " + std::to_string(i), 20 + (i % 40) * 20, 20 + (i / 40) * 30, "TRUE," + dateWeeksAhead(i))
            + "\r\n";
    writeFile(folder().notesFile(), file);
    Process *velnor = nullptr;
    {
        // The limit is in force only while this block starts the program; the started process
        // inherits it, since resource limits pass to child processes.
        const DescriptorLimit limit(150);
        ASSERT_TRUE(limit.applied());
        velnor = &startVelnor();
    }
    EXPECT_EQ(x().waitForWindows(velnor->pid(), kAlarms, 120s).size(), static_cast<std::size_t>(kAlarms));
    // Within 1 s no error box may show up.
    EXPECT_EQ(waitForWindowNamed(velnor->pid(), "Velnor 1.0", 1s), 0u) << "an error box";
    velnor->signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor->waitForExit(60s)));
    EXPECT_TRUE(readFile(folder().notesFile()) == file);
}

} // namespace
