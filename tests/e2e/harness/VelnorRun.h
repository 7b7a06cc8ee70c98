#pragma once

#include "harness/Process.h"
#include "harness/VelnorFolder.h"
#include "harness/XSession.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <iostream>
#include <list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace e2e {

// A test fixture: a virtual display of its own and a copy of the program in
// a temporary folder; the program's output is printed when a test fails.
class VelnorRun : public testing::Test
{
protected:
    // The editor shows centred on the 1280 x 800 screen.
    static constexpr int EditorX = (XSession::ScreenWidth - 555) / 2;
    static constexpr int EditorY = (XSession::ScreenHeight - 498) / 2;

    void SetUp() override
    {
        if (!XSession::missingTools().empty())
            GTEST_SKIP() << "tools for the virtual display are missing";
        FSession = std::make_unique<XSession>(sessionOptions);
        FFolder = std::make_unique<VelnorFolder>(VELNOR_BINARY);
    }

    void TearDown() override
    {
        if (HasFailure() && FFolder)
            std::cerr << "--- velnor's output ---\n" << readFile(FFolder->log()) << "--- end ---\n";
    }

    XSession &x() { return *FSession; }
    VelnorFolder &folder() { return *FFolder; }
    // `overrides` replace variables of the program's environment (QT_SCALE_FACTOR, ...).
    Process &startVelnor(const Environment &overrides = {})
    {
        return FRunning.emplace_back(folder().start(x(), overrides));
    }

    std::string log() { return readFile(folder().log()); }

    // The first window of the process with this title, once it is there.
    WindowId waitForWindowNamed(pid_t pid, const std::string &name, Milliseconds timeout = 30s)
    {
        WindowId found = 0;
        waitUntil(
            [&] {
                for (WindowId w : x().visibleWindows(pid))
                    if (x().windowName(w) == name)
                        found = w;
                return found != 0;
            },
            timeout, 100ms);
        return found;
    }

    // Answers the message box of the program with Return.
    bool answerBox(pid_t pid, Milliseconds timeout = 30s)
    {
        const WindowId box = waitForWindowNamed(pid, "Velnor 1.0", timeout);
        return box != 0 && x().focus(box) && x().key("Return");
    }

    static testing::AssertionResult exitedWithZero(const std::optional<int> &status)
    {
        if (!status)
            return testing::AssertionFailure() << "still running";
        if (WIFSIGNALED(*status))
            return testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
        if (WEXITSTATUS(*status) != 0)
            return testing::AssertionFailure() << "exit code " << WEXITSTATUS(*status);
        return testing::AssertionSuccess();
    }

    // A note line as the program writes it: all fourteen fields in order.
    static std::string noteLine(
        const std::string &name, int x, int y, const std::string &alarm = "FALSE,01.03.2030 09:15:00")
    {
        std::ostringstream line;
        line << "NAME=" << name << "\tCOLOR=00F0CAA6\tMEMOCOLOR=0080FFFF\tVIEW=0\tTEXT=Text " << name
             << "\tTABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\tTARGETTIMER=" << alarm << "\tIMAGETIMER=FALSE,|1\tX=" << x
             << "\tY=" << y << "\tWIDTH=329\tHEIGHT=203";
        return line.str();
    }

    // A fixture sets these in its constructor for a display of another size or with more workspaces.
    XSessionOptions sessionOptions;
    std::unique_ptr<XSession> FSession;
    std::unique_ptr<VelnorFolder> FFolder;
    std::list<Process> FRunning;
};

} // namespace e2e
