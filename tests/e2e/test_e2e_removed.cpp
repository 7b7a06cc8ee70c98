// A note removed by mistake comes back after a restart, through "Entfernte
// Notizen…" on another note's menu, at its place and with its line.
#include "harness/VelnorRun.h"

#include <csignal>
#include <ctime>
#include <filesystem>

namespace
{

using namespace e2e;
namespace fs = std::filesystem;

using RemovedNotesE2E = VelnorRun;

// Returns the local date as YYYY-MM-DD, the form used in the history file names checked below. The
// 16-byte buffer holds the 10 characters and the terminator.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", std::localtime(&now));
    return day;
}

TEST_F(RemovedNotesE2E, ANoteRemovedByMistakeComesBackAfterARestart)
{
    const std::string eins = noteLine("eins", 40, 40) + "\r\n", zwei = noteLine("zwei", 600, 40) + "\r\n";
    writeFile(folder().notesFile(), eins + zwei);
    Process &first = startVelnor();
    const WindowId note = waitForWindowNamed(first.pid(), "eins");
    ASSERT_NE(note, 0u);
    // The note's menu, "Notizen bearbeiten", then "Entfernen".
    ASSERT_TRUE(x().focus(note));
    // Right click at 150,150, inside "eins", which lies at 40,40.
    ASSERT_TRUE(x().xdotool({"mousemove", "150", "150", "click", "3"}));
    // The menu is a window of its own, so three visible windows (two notes and the menu) mean it
    // is open.
    ASSERT_TRUE(waitUntil([&] { return x().visibleWindows(first.pid()).size() >= 3; }, 10s, 100ms));
    ASSERT_TRUE(x().key("Down Return"));
    const WindowId editor = waitForWindowNamed(first.pid(), "Velnor");
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(waitUntil([&] { return x().geometry(editor).value_or(Rect {}).width > 100; }, 10s, 100ms));
    const Rect e = x().geometry(editor).value_or(Rect {});
    // The removal counts as done only when the saved file holds the line of "zwei" alone.
    ASSERT_TRUE(x().click(e.x + 399 + 73, e.y + 28 + 156 + 12));
    ASSERT_TRUE(waitUntil([&] { return readFile(folder().notesFile()) == zwei; }, 15s, 200ms))
        << readFile(folder().notesFile());
    // The first save of the day kept the file as it was.
    bool kept = false;
    // Looks for folders beginning "Verlauf-". Inside one, the file named with today's date must
    // hold both lines, the file as it was before the removal.
    for (const auto &entry : fs::directory_iterator(folder().dir()))
        if (entry.path().filename().string().rfind("Verlauf-", 0) == 0)
            kept = readFile(entry.path() / ("Notes-" + today() + ".nts")) == eins + zwei;
    EXPECT_TRUE(kept) << "no history of the day";
    first.signal(SIGTERM);
    ASSERT_TRUE(exitedWithZero(first.waitForExit(30s)));

    Process &second = startVelnor();
    const WindowId other = waitForWindowNamed(second.pid(), "zwei");
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(x().xdotool({"mousemove", "700", "150", "click", "3"}));
    // With "eins" gone, the remaining note and its menu make two windows.
    ASSERT_TRUE(waitUntil([&] { return x().visibleWindows(second.pid()).size() >= 2; }, 10s, 100ms));
    // The second menu entry opens the dialog of removed notes; Return below confirms its
    // preselected choice.
    ASSERT_TRUE(x().key("Down Down Return"));
    const WindowId dialog = waitForWindowNamed(second.pid(), "Entfernte Notizen");
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(x().focus(dialog));
    ASSERT_TRUE(x().key("Return"));
    const WindowId back = waitForWindowNamed(second.pid(), "eins");
    ASSERT_NE(back, 0u);
    EXPECT_TRUE(waitUntil([&] { return x().geometry(back).value_or(Rect {}).x == 40; }, 10s, 100ms));
    // The restored line is appended after "zwei", so the file's order is reversed from the start.
    EXPECT_TRUE(waitUntil([&] { return readFile(folder().notesFile()) == zwei + eins; }, 15s, 200ms))
        << readFile(folder().notesFile());
    second.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(second.waitForExit(30s)));
    EXPECT_EQ(readFile(folder().notesFile()), zwei + eins);
}

} // namespace
