// Velnor with a desktop around it: a panel with a system tray (tint2), a
// notification service (dunst) and a session bus of their own. The icon
// must appear in the tray and open the editor; an alarm must reach the
// notification service, and activating the notification brings its note up.
#include "harness/Process.h"
#include "harness/TrayPanel.h"
#include "harness/VelnorFolder.h"
#include "harness/XSession.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <list>
#include <memory>
#include <sstream>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr int kEditorWidth = 555;
constexpr int kEditorHeight = 498;
const Rect kNotePlace{100, 100, 300, 200};

// What the tests need besides the X tools.
const char *const kDesktopTools[] = {"tint2", "dunst", "dunstctl", "dbus-daemon", "dbus-monitor", "dbus-send",
                                     "xwininfo"};


// The values of the lines after the first Notify call that dbus-monitor
// wrote: app name, replaced id, icon, summary, body.
std::vector<std::string> notifyArguments(const std::string &log)
{
    std::vector<std::string> values;
    const auto call = log.find("member=Notify");
    if (call == std::string::npos)
        return values;
    std::istringstream in(log.substr(call));
    std::string line;
    std::getline(in, line);
    while (values.size() < 5 && std::getline(in, line)) {
        const auto start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        line = line.substr(start);
        const auto blank = line.find(' ');
        std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        values.push_back(value);
    }
    return values;
}

class VelnorTrayE2E : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string missing;
        for (const auto &tool : XSession::missingTools())
            missing += ' ' + tool;
        for (const char *tool : kDesktopTools)
            if (!onPath(tool))
                missing += std::string(" ") + tool;
        if (!missing.empty())
            GTEST_SKIP() << "tray and notification test needs" << missing << " (bash scripts/install-deps)";
        FSession = std::make_unique<XSession>();
        FFolder = std::make_unique<VelnorFolder>(VELNOR_BINARY);
        FDesktop = std::make_unique<TempFolder>("velnor-desktop");
        startDesktop();
    }

    void TearDown() override
    {
        if (!HasFailure() || !FFolder)
            return;
        std::cerr << "--- velnor's output ---\n" << readFile(FFolder->log()) << "--- end ---\n";
        for (const char *log : {"dbus.log", "dunst.log", "monitor.log"})
            std::cerr << "--- " << log << " ---\n" << readFile(FDesktop->path() / log).substr(0, 4000) << '\n';
        if (std::getenv("VELNOR_E2E_KEEP")) {
            x().screenshot((FFolder->dir() / "failure.png").string());
            FFolder->keep();
            FDesktop->keep();
            std::cerr << "kept " << FFolder->dir() << " and " << FDesktop->path() << '\n';
        }
    }

    // The session bus, the notification service with a monitor beside it,
    // and the panel. Skips the test when one of them does not come up.
    void startDesktop()
    {
        const fs::path dir = FDesktop->path();
        fs::create_directories(dir / "runtime");
        fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        FBusAddress = "unix:path=" + (dir / "bus").string();
        FEnvironment = x().environment(isolatedEnvironment());
        FEnvironment["HOME"] = dir.string();
        FEnvironment["XDG_RUNTIME_DIR"] = (dir / "runtime").string();
        FEnvironment["XDG_CONFIG_HOME"] = (dir / "config").string();
        FEnvironment["DBUS_SESSION_BUS_ADDRESS"] = FBusAddress;
        FEnvironment["LC_ALL"] = "C.UTF-8";

        startHelper({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + FBusAddress}, "dbus.log");
        if (!waitUntil([&] { return fs::exists(dir / "bus"); }, 20s))
            GTEST_SKIP() << "dbus-daemon did not start a session bus: " << readFile(dir / "dbus.log");

        startHelper({"dunst"}, "dunst.log");
        if (!waitUntil([&] { return serviceOwned("org.freedesktop.Notifications"); }, 20s))
            GTEST_SKIP() << "dunst did not take the notification service: " << readFile(dir / "dunst.log");

        startHelper({"dbus-monitor", "--session", "interface='org.freedesktop.Notifications'"}, "monitor.log");
        // The monitor says hello to the bus before it listens.
        if (!waitUntil([&] { return readFile(dir / "monitor.log").find("NameLost") != std::string::npos; }, 20s))
            GTEST_SKIP() << "dbus-monitor did not start: " << readFile(dir / "monitor.log");

        try {
            FPanel = std::make_unique<TrayPanel>(x());
        } catch (const std::exception &error) {
            GTEST_SKIP() << error.what();
        }
    }

    Process &startHelper(const std::vector<std::string> &argv, const std::string &log)
    {
        SpawnOptions options;
        options.workingDirectory = FDesktop->path();
        options.log = FDesktop->path() / log;
        return FHelpers.emplace_back(argv, FEnvironment, options);
    }

    bool serviceOwned(const std::string &name) const
    {
        const ToolResult r = runTool({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                      "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name},
                                     FEnvironment);
        return r.ok() && r.out.find("boolean true") != std::string::npos;
    }

    XSession &x() { return *FSession; }

    Process &startVelnor()
    {
        return FRunning.emplace_back(FFolder->start(x(), {{"DBUS_SESSION_BUS_ADDRESS", FBusAddress}}));
    }

    // A visible window of the process with this size.
    WindowId windowOfSize(pid_t pid, int width, int height)
    {
        for (WindowId window : x().visibleWindows(pid)) {
            const auto g = x().geometry(window);
            if (g && g->width == width && g->height == height)
                return window;
        }
        return 0;
    }

    // The window's place in the stacking order, bottom first; -1 when unlisted.
    int stackingIndex(WindowId window)
    {
        const ToolResult r = x().tool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
        const auto at = r.out.find('#');
        if (!r.ok() || at == std::string::npos)
            return -1;
        std::istringstream in(r.out.substr(at + 1));
        std::string item;
        for (int i = 0; std::getline(in, item, ','); ++i)
            if (std::stoul(item, nullptr, 16) == window)
                return i;
        return -1;
    }

    bool above(WindowId upper, WindowId lower)
    {
        const int u = stackingIndex(upper), l = stackingIndex(lower);
        return u >= 0 && l >= 0 && u > l;
    }

    // For the docs, when VELNOR_E2E_SCREENSHOTS names a folder.
    void screenshotForDocs(const std::string &name)
    {
        if (const char *folder = std::getenv("VELNOR_E2E_SCREENSHOTS")) {
            EXPECT_TRUE(x().screenshot((fs::path(folder) / name).string()));
        }
    }

    std::unique_ptr<XSession> FSession;
    std::unique_ptr<VelnorFolder> FFolder;
    std::unique_ptr<TempFolder> FDesktop;
    std::list<Process> FHelpers;
    std::list<Process> FRunning;
    Environment FEnvironment;
    std::string FBusAddress;
    std::unique_ptr<TrayPanel> FPanel;
};

TEST_F(VelnorTrayE2E, TrayIconOpensTheEditorRaisesTheNotesAndTheAlarmIsNotified)
{
    // An alarm a few seconds ahead; one that has passed by the start rings at once.
    const std::time_t alarm = std::time(nullptr) + 12;
    std::tm local{};
    ::localtime_r(&alarm, &local);
    char dateTime[32];
    std::strftime(dateTime, sizeof dateTime, "%d.%m.%Y %H:%M:%S", &local);
    writeFile(FFolder->notesFile(), std::string("NAME=Wecker\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\t"
                                                "TEXT=Tee aufgie\xDF" "en\tTABLE=8349,1,1,\tIMAGE=\tCHECK=FALSE\t"
                                                "TARGETTIMER=TRUE,")
                                        + dateTime + "\tIMAGETIMER=FALSE,|1\tX=100\tY=100\tWIDTH=300\tHEIGHT=200\r\n");
    Process &velnor = startVelnor();

    // The icon appears in the panel; the editor is out of sight, as always with notes.
    ASSERT_TRUE(waitUntil([&] { return FPanel->iconOf(velnor.pid()) != 0; }, 30s, 200ms))
        << "no window of Velnor in the panel";
    const WindowId note = windowOfSize(velnor.pid(), kNotePlace.width, kNotePlace.height);
    ASSERT_NE(note, 0u);
    EXPECT_EQ(windowOfSize(velnor.pid(), kEditorWidth, kEditorHeight), 0u);

    // A left click shows the editor, centred, over the note.
    ASSERT_TRUE(FPanel->clickIcon(velnor.pid()));
    WindowId editor = 0;
    ASSERT_TRUE(waitUntil([&] { return (editor = windowOfSize(velnor.pid(), kEditorWidth, kEditorHeight)) != 0; },
                          20s));
    const Rect centred{(XSession::ScreenWidth - kEditorWidth) / 2, (XSession::ScreenHeight - kEditorHeight) / 2,
                       kEditorWidth, kEditorHeight};
    EXPECT_TRUE(waitUntil([&] { return x().geometry(editor) == centred; }, 5s));
    EXPECT_TRUE(waitUntil([&] { return above(editor, note); }, 5s));

    // The menu: "Alle Notizen nach vorn" puts the note above the editor.
    const std::size_t before = x().visibleWindows(velnor.pid()).size();
    ASSERT_TRUE(FPanel->clickIcon(velnor.pid(), 3));
    ASSERT_TRUE(waitUntil([&] { return x().visibleWindows(velnor.pid()).size() > before; }, 10s))
        << "the menu did not open";
    screenshotForDocs("tray-menu.png");
    ASSERT_TRUE(x().key("Down Down Return"));
    EXPECT_TRUE(waitUntil([&] { return above(note, editor); }, 10s)) << "the note stayed under the editor";

    // The alarm reaches the notification service: the note's title and the
    // alarm's date and time.
    const fs::path monitorLog = FDesktop->path() / "monitor.log";
    ASSERT_TRUE(waitUntil([&] { return notifyArguments(readFile(monitorLog)).size() == 5; }, 60s, 200ms))
        << "no notification within a minute";
    const auto arguments = notifyArguments(readFile(monitorLog));
    EXPECT_EQ(arguments[0], "Velnor");
    EXPECT_EQ(arguments[2], VELNOR_APP_ID);
    EXPECT_EQ(arguments[3], "Wecker");
    EXPECT_EQ(arguments[4], dateTime);
    ASSERT_TRUE(waitUntil(
        [&] { return runTool({"dunstctl", "count", "displayed"}, FEnvironment).out.find('1') == 0; }, 20s));
    screenshotForDocs("notification.png");

    // The editor in front again; activating the notification brings the note up.
    ASSERT_TRUE(FPanel->clickIcon(velnor.pid()));
    ASSERT_TRUE(waitUntil([&] { return above(editor, note); }, 10s));
    ASSERT_TRUE(runTool({"dunstctl", "action", "0"}, FEnvironment).ok());
    EXPECT_TRUE(waitUntil([&] { return above(note, editor); }, 10s)) << "activating did not raise the note";

    velnor.signal(SIGTERM);
    const auto status = velnor.waitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

} // namespace
