// The notes file changed by someone else while Velnor runs, and what a
// killed save leaves behind.
#include "harness/VelnorRun.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace
{

using namespace e2e;
namespace fs = std::filesystem;

// Fixture for tests that change the notes file from outside while the program runs. Each test
// starts through startWith, so the note "eins" is on screen before the outside change is made.
class OutsideChange : public VelnorRun
{
protected:
    // Writes the given lines as the notes file, starts the program and waits for the window titled
    // "eins", so every file passed in needs a note of that name. A missing window is recorded as a
    // failure, but EXPECT_NE does not return, so the caller still gets the process.
    Process &startWith(const std::string &lines)
    {
        writeFile(folder().notesFile(), lines);
        Process &velnor = startVelnor();
        EXPECT_NE(waitForWindowNamed(velnor.pid(), "eins"), 0u);
        return velnor;
    }

    // Collects the files in the notes folder whose names begin with "Notes.nts.konflikt-". rfind
    // at position 0 can only match at the start, which makes it a prefix test. The tests expect an
    // empty result: the outside change was merged, not split off into a copy.
    std::vector<fs::path> conflictCopies()
    {
        std::vector<fs::path> found;
        for (const auto &entry : fs::directory_iterator(folder().dir()))
            if (entry.path().filename().string().rfind("Notes.nts.konflikt-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }
};

TEST_F(OutsideChange, ALineAppendedToTheFileAppearsAsANote)
{
    const std::string first = noteLine("eins", 40, 40) + "\r\n";
    Process &velnor = startWith(first);
    // The file is rewritten with the old line plus a new one, so the program sees the same notes
    // grown by one.
    writeFile(folder().notesFile(), first + noteLine("zwei", 500, 40) + "\r\n");
    EXPECT_NE(waitForWindowNamed(velnor.pid(), "zwei"), 0u) << "the appended note did not appear";
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    const std::string written = readFile(folder().notesFile());
    // The note must still be in the file after SIGTERM, so the outside line became part of the
    // program's own notes and was not only shown.
    EXPECT_NE(written.find("NAME=zwei\t"), std::string::npos) << written;
    EXPECT_TRUE(conflictCopies().empty());
}

// A sync tool's way of replacing a file: a new file renamed into place.
void renameIntoPlace(const fs::path &target, const std::string &bytes)
{
    // The temporary file is created in the target's folder, so fs::rename replaces the target in
    // one step and the program never reads a half-written file.
    const fs::path fresh = target.parent_path() / ".syncthing.Notes.nts.tmp";
    writeFile(fresh, bytes);
    fs::rename(fresh, target);
}

TEST_F(OutsideChange, AnotherMachinesEditAndAMoveHereBothLand)
{
    const std::string eins = noteLine("eins", 40, 40) + "\r\n";
    Process &velnor = startWith(eins + noteLine("zwei", 600, 40) + "\r\n");
    const WindowId note = waitForWindowNamed(velnor.pid(), "eins");
    // The drag below is computed from the stored place (40, 40), so it may only start once the
    // window manager has actually put the window there.
    ASSERT_TRUE(waitUntil([&] { return x().geometry(note).has_value() && x().geometry(note)->x == 40; }, 10s, 100ms));
    // Moved by its title bar: the save waits about two seconds, and meanwhile
    // the other machine's version of the other note arrives.
    ASSERT_TRUE(x().drag(40 + 60, 40 + 14, 40 + 60 + 200, 40 + 14 + 100));
    // The rename lands while the save started by the drag is still waiting. The program must then
    // combine its own move of "eins" with the other version's move of "zwei".
    renameIntoPlace(folder().notesFile(), eins + noteLine("zwei", 700, 300) + "\r\n");

    // The drag goes from (100, 54) to (300, 154), moving "eins" by 200 x 100 from 40,40 to
    // 240,140. "zwei" takes 700,300 from the renamed file, and both changes must end up in one
    // file.
    const std::string both = noteLine("eins", 240, 140) + "\r\n" + noteLine("zwei", 700, 300) + "\r\n";
    EXPECT_TRUE(waitUntil([&] { return readFile(folder().notesFile()) == both; }, 30s, 200ms))
        << readFile(folder().notesFile());
    const WindowId other = waitForWindowNamed(velnor.pid(), "zwei");
    // The other machine's place must reach the screen as well, not only the file.
    EXPECT_TRUE(
        waitUntil([&] { return x().geometry(other).has_value() && x().geometry(other)->x == 700; }, 10s, 100ms));
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    EXPECT_EQ(readFile(folder().notesFile()), both);
    EXPECT_TRUE(conflictCopies().empty());
    // Messages reported on standard error begin with "Velnor 1.0", so its absence from the log
    // means the merge ran without bothering the user.
    EXPECT_EQ(log().find("Velnor 1.0"), std::string::npos) << "a message was shown";
}

// The file is emptied and refilled in place while the program watches. At no moment may an empty
// or partial file be taken as the whole list and notes be closed.
TEST_F(OutsideChange, AFileWrittenInPiecesNeverEmptiesTheDesktop)
{
    std::string notes;
    for (int i = 0; i < 4; ++i)
        notes += noteLine(i == 0 ? "eins" : "n" + std::to_string(i), 40 + 200 * i, 40) + "\r\n";
    Process &velnor = startWith(notes);
    ASSERT_EQ(x().waitForWindows(velnor.pid(), 4).size(), 4u);
    const std::string grown = notes + noteLine("neu", 40, 400) + "\r\n";
    // Truncated, then written in three pieces with pauses, as a program
    // that writes in place does.
    {
        // Opening with trunc empties the file at once; the flush leaves it empty on disk before
        // the first pause.
        std::ofstream out(folder().notesFile(), std::ios::binary | std::ios::trunc);
        out.flush();
        std::size_t written = 0;
        // The pieces are a third, a third, then the rest: for 301 bytes, min gives 100, 100 and
        // 101.
        for (const std::size_t piece : {grown.size() / 3, grown.size() / 3, grown.size()}) {
            // Each pass sleeps and then checks before writing. The window count is therefore
            // tested after the truncation and after the first and second pieces, never after the
            // last.
            std::this_thread::sleep_for(900ms);
            EXPECT_GE(x().visibleWindows(velnor.pid()).size(), 4u) << "notes vanished after " << written << " bytes";
            const std::size_t n = std::min(piece, grown.size() - written);
            out.write(grown.data() + written, std::streamsize(n));
            out.flush();
            written += n;
        }
    }
    // Once the file is complete the fifth note must appear, and the final save must match the
    // grown file byte for byte.
    EXPECT_NE(waitForWindowNamed(velnor.pid(), "neu"), 0u);
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    EXPECT_EQ(readFile(folder().notesFile()), grown);
    EXPECT_TRUE(conflictCopies().empty());
}

TEST_F(OutsideChange, ATouchWithoutAChangeWritesNothing)
{
    // Lines end in LF only here, while the renamed version below uses CRLF.
    const std::string notes = noteLine("eins", 40, 40) + "\n" + noteLine("zwei", 600, 40) + "\n";
    Process &velnor = startWith(notes);
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "zwei"), 0u);
    // Only the modification time changes; the content stays the same.
    fs::last_write_time(folder().notesFile(), fs::file_time_type::clock::now());
    // The same notes with other line ends, renamed into place.
    renameIntoPlace(folder().notesFile(), noteLine("eins", 40, 40) + "\r\n" + noteLine("zwei", 600, 40) + "\r\n");
    // This leaves time for any delayed save to happen; the drag test above notes a save delay of
    // about two seconds.
    std::this_thread::sleep_for(3s);
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    // The file must remain exactly what was renamed into place, and the missing Notes.nts.bak
    // shows that no save ran.
    EXPECT_EQ(readFile(folder().notesFile()), noteLine("eins", 40, 40) + "\r\n" + noteLine("zwei", 600, 40) + "\r\n");
    EXPECT_FALSE(fs::exists(folder().dir() / "Notes.nts.bak")) << "written for nothing";
    EXPECT_TRUE(conflictCopies().empty());
}

TEST_F(OutsideChange, ASyncToolsConflictCopyIsMergedAndMovedAway)
{
    const std::string eins = noteLine("eins", 40, 40) + "\r\n";
    Process &velnor = startWith(eins);
    // Only the file's appearance beside the notes file matters here; the parts of its name are
    // used as they stand.
    const fs::path copy = folder().dir() / "Notes.sync-conflict-20261217-101010-ABCDEFG.nts";
    renameIntoPlace(copy, eins + noteLine("von dort", 600, 300) + "\r\n");
    EXPECT_NE(waitForWindowNamed(velnor.pid(), "von dort"), 0u);
    // The copy must leave the synced folder within ten seconds of its note being shown.
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(copy); }, 10s, 100ms));
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
    // The merged file keeps this machine's note first and adds the copy's new note after it.
    EXPECT_EQ(readFile(folder().notesFile()), eins + noteLine("von dort", 600, 300) + "\r\n");
    // Kept where this machine keeps its state, outside the synced folder.
    bool kept = false;
    // The whole state tree is searched because only the copy's file name is fixed by this test,
    // not its subfolder.
    for (const auto &entry : fs::recursive_directory_iterator(folder().home() / ".local/state"))
        kept = kept || entry.path().filename() == copy.filename();
    EXPECT_TRUE(kept);
}

TEST_F(OutsideChange, AnEndDuringAMergeOfManyNotesSavesAWholeVersion)
{
    std::string notes, changed;
    // Fifty notes per row, 20 pixels apart. For example, i = 51 is "n51" at 40,40, and the changed
    // file puts it at 45,40: every note moves 5 pixels right.
    for (int i = 0; i < 1500; ++i) {
        const std::string name = i == 0 ? "eins" : "n" + std::to_string(i);
        notes += noteLine(name, 20 + i % 50 * 20, 20 + i / 50 * 20) + "\r\n";
        changed += noteLine(name, 25 + i % 50 * 20, 20 + i / 50 * 20) + "\r\n";
    }
    Process &velnor = startWith(notes);
    renameIntoPlace(folder().notesFile(), changed);
    // The SIGTERM comes 800 ms after the rename, while the merge of 1500 notes may still be
    // running.
    std::this_thread::sleep_for(800ms);
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(60s)));
    const std::string written = readFile(folder().notesFile());
    // Either whole input is accepted, but never a file mixing lines of both.
    EXPECT_TRUE(written == notes || written == changed) << "a half version, " << written.size() << " bytes";
}

TEST_F(OutsideChange, AKilledSavesTemporaryFileIsGoneAfterTheNextStart)
{
    // The leftover follows the pattern of a save's temporary file: a dot, the file name,
    // ".velnor-" and six characters.
    const fs::path leftover = folder().dir() / ".Notes.nts.velnor-Ab12Cd";
    // The user's own hidden files, some with six letters after the name.
    const std::vector<fs::path> foreign = {folder().dir() / ".Notes.nts.keep-this-one",
        folder().dir() / ".Notes.nts.backup", folder().dir() / ".Notes.nts.Ab12Cd"};
    writeFile(leftover, "NAME=halb");
    // Older than any save that could still be running.
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    // The user's files are aged five minutes like the leftover, so only their names, not their
    // age, keep them from being removed.
    for (const fs::path &file : foreign) {
        writeFile(file, "not ours");
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    Process &velnor = startWith(noteLine("eins", 40, 40) + "\r\n");
    // This is checked as soon as startWith returns, so the cleanup must be finished by the time
    // the note "eins" is shown.
    EXPECT_FALSE(fs::exists(leftover));
    for (const fs::path &file : foreign)
        EXPECT_TRUE(fs::exists(file)) << file;
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(30s)));
}

} // namespace
