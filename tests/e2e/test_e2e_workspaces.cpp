// Workspaces: the panel's commands reach the user on the workspace they
// are on, not the one where the editor or the notes were left.
#include "harness/TrayPanel.h"
#include "harness/VelnorRun.h"

#include <csignal>

namespace {

using namespace e2e;

class WorkspacesE2E : public VelnorRun
{
protected:
    WorkspacesE2E() { sessionOptions.workspaces = 2; }

    void SetUp() override
    {
        VelnorRun::SetUp();
        if (IsSkipped())
            return;
        const auto missing = TrayPanel::missingTools();
        if (!missing.empty())
            GTEST_SKIP() << missing.front() << " is missing (bash scripts/install-deps)";
        FPanel = std::make_unique<TrayPanel>(x());
    }

    // The workspace a window is on, -1 when the window manager says none.
    int workspaceOf(WindowId window)
    {
        const ToolResult r = x().tool({"xdotool", "get_desktop_for_window", std::to_string(window)});
        return r.ok() ? std::stoi(r.out) : -1;
    }

    // The editor: the process's window of the editor's size.
    WindowId editor(pid_t pid)
    {
        for (WindowId window : x().visibleWindows(pid)) {
            const auto g = x().geometry(window);
            if (g && g->width == 555 && g->height == 498)
                return window;
        }
        return 0;
    }

    std::unique_ptr<TrayPanel> FPanel;
};

TEST_F(WorkspacesE2E, TheEditorAndTheNotesComeToTheCurrentWorkspace)
{
    const std::string notes = noteLine("Hier", 120, 80) + "\r\n";
    writeFile(folder().notesFile(), notes);
    Process &velnor = startVelnor();
    const WindowId note = waitForWindowNamed(velnor.pid(), "Hier");
    ASSERT_NE(note, 0u);
    ASSERT_TRUE(waitUntil([&] { return FPanel->iconOf(velnor.pid()) != 0; }, 30s, 200ms)) << "no tray icon";

    // The editor opened on the first workspace, then the user goes to the second.
    ASSERT_TRUE(FPanel->clickIcon(velnor.pid()));
    WindowId shown = 0;
    ASSERT_TRUE(waitUntil([&] { return (shown = editor(velnor.pid())) != 0; }, 20s));
    EXPECT_TRUE(waitUntil([&] { return workspaceOf(shown) == 0; }, 5s));
    ASSERT_TRUE(x().xdotool({"set_desktop", "1"}));

    // "Notizen bearbeiten" (a click on the icon) brings it over.
    ASSERT_TRUE(FPanel->clickIcon(velnor.pid()));
    EXPECT_TRUE(waitUntil([&] { return workspaceOf(shown) == 1; }, 10s)) << workspaceOf(shown);
    EXPECT_EQ(workspaceOf(note), 0);

    // "Alle Notizen nach vorn" brings the notes over, and they stay there.
    const std::size_t before = x().visibleWindows(velnor.pid()).size();
    ASSERT_TRUE(FPanel->clickIcon(velnor.pid(), 3));
    ASSERT_TRUE(waitUntil([&] { return x().visibleWindows(velnor.pid()).size() > before; }, 10s))
        << "the menu did not open";
    ASSERT_TRUE(x().key("Down Down Return"));
    EXPECT_TRUE(waitUntil([&] { return workspaceOf(note) == 1; }, 10s)) << workspaceOf(note);
    ASSERT_TRUE(x().xdotool({"set_desktop", "0"}));
    EXPECT_EQ(workspaceOf(note), 1);

    // Moving between workspaces is no change of the notes.
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(10s)));
    EXPECT_EQ(readFile(folder().notesFile()), notes);
}

} // namespace
