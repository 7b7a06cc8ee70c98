// The real program keeps every note on the screen and in the file: a window
// manager's close request does not take a note away.
#include "harness/VelnorRun.h"

#include <csignal>
#include <filesystem>

namespace {

using namespace e2e;

const std::string kNote = "NAME=Bleibt\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=Text\tTABLE=8349,1,1,\t"
                          "IMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,30.12.1899\tIMAGETIMER=FALSE,|1\t"
                          "X=200\tY=160\tWIDTH=409\tHEIGHT=251\r\n";

using VelnorKeepsE2E = VelnorRun;

TEST_F(VelnorKeepsE2E, AltF4OnANoteLeavesItOnTheScreen)
{
    writeFile(folder().notesFile(), kNote);
    Process &velnor = startVelnor();
    const auto windows = x().waitForWindows(velnor.pid(), 1);
    ASSERT_EQ(windows.size(), 1u);
    const WindowId note = windows[0];
    ASSERT_TRUE(x().focus(note));
    ASSERT_TRUE(x().key("alt+F4"));

    // A click on the mark icon (right end of the title bar, alarm off) is
    // handled after the close request; its save shows both have been dealt with.
    const Rect r = x().geometry(note).value_or(Rect{});
    ASSERT_TRUE(x().click(r.x + r.width - 4 - 10, r.y + 4 + 10));
    const std::string marked = std::string(kNote).replace(kNote.find("CHECK=FALSE"), 11, "CHECK=TRUE");
    EXPECT_TRUE(waitUntil([&] { return readFile(folder().notesFile()) == marked; }, 15s, 200ms))
        << readFile(folder().notesFile());
    EXPECT_EQ(x().visibleWindows(velnor.pid()).size(), 1u);
}

TEST_F(VelnorKeepsE2E, AnUntouchedStartWritesNothingAtAll)
{
    std::string notes;
    for (int i = 0; i < 300; ++i)
        notes += noteLine("n" + std::to_string(i), 20 + i % 30 * 40, 20 + i / 30 * 60) + "\r\n";
    writeFile(folder().notesFile(), notes);
    const auto written = std::filesystem::last_write_time(folder().notesFile());
    Process &velnor = startVelnor();
    ASSERT_EQ(x().waitForWindows(velnor.pid(), 300, 60s).size(), 300u);
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(60s)));
    EXPECT_EQ(readFile(folder().notesFile()), notes);
    EXPECT_EQ(std::filesystem::last_write_time(folder().notesFile()), written);
    EXPECT_FALSE(std::filesystem::exists(folder().dir() / "Notes.nts.bak"));
    EXPECT_FALSE(std::filesystem::exists(folder().home() / ".local/state/velnor"));
}

} // namespace
