// The real program keeps every note on the screen and in the file: a window
// manager's close request does not take a note away.
#include "harness/Process.h"
#include "harness/VelnorFolder.h"
#include "harness/XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>

namespace {

using namespace e2e;

const std::string kNote = "NAME=Bleibt\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=Text\tTABLE=8349,1,1,\t"
                          "IMAGE=\tCHECK=FALSE\tTARGETTIMER=FALSE,30.12.1899\tIMAGETIMER=FALSE,|1\t"
                          "X=200\tY=160\tWIDTH=409\tHEIGHT=251\r\n";

class VelnorKeepsE2E : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!XSession::missingTools().empty())
            GTEST_SKIP() << "tools for the virtual display are missing";
        FSession = std::make_unique<XSession>();
        FFolder = std::make_unique<VelnorFolder>(VELNOR_BINARY);
    }
    void TearDown() override
    {
        if (FVelnor && FVelnor->running()) {
            FVelnor->signal(SIGTERM);
            FVelnor->waitForExit(10s);
        }
        if (HasFailure() && FFolder)
            std::cerr << "--- velnor's output ---\n" << readFile(FFolder->log()) << "--- end ---\n";
    }

    std::unique_ptr<XSession> FSession;
    std::unique_ptr<VelnorFolder> FFolder;
    std::optional<Process> FVelnor;
};

TEST_F(VelnorKeepsE2E, AltF4OnANoteLeavesItOnTheScreen)
{
    writeFile(FFolder->notesFile(), kNote);
    FVelnor.emplace(FFolder->start(*FSession));
    const auto windows = FSession->waitForWindows(FVelnor->pid(), 1);
    ASSERT_EQ(windows.size(), 1u);
    const WindowId note = windows[0];
    ASSERT_TRUE(FSession->focus(note));
    ASSERT_TRUE(FSession->key("alt+F4"));

    // A click on the mark icon (right end of the title bar, alarm off) is
    // handled after the close request; its save shows both have been dealt with.
    const Rect r = FSession->geometry(note).value_or(Rect{});
    ASSERT_TRUE(FSession->click(r.x + r.width - 4 - 10, r.y + 4 + 10));
    const std::string marked = std::string(kNote).replace(kNote.find("CHECK=FALSE"), 11, "CHECK=TRUE");
    EXPECT_TRUE(waitUntil([&] { return readFile(FFolder->notesFile()) == marked; }, 15s, 200ms))
        << readFile(FFolder->notesFile());
    EXPECT_EQ(FSession->visibleWindows(FVelnor->pid()).size(), 1u);
}

} // namespace
