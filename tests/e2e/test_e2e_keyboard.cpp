// The keyboard: the editor appears ready for typing, a second start brings
// it forward wherever the user is, and Tab and Enter work in it.
#include "harness/VelnorRun.h"

#include <csignal>
#include <string>

namespace {

using namespace e2e;

class KeyboardE2E : public VelnorRun
{
protected:
    // The window manager's workspace of a window, or of the screen (window 0).
    std::string workspace(WindowId window = 0)
    {
        const ToolResult r = window ? x().tool({"xdotool", "get_desktop_for_window", std::to_string(window)})
                                    : x().tool({"xdotool", "get_desktop"});
        return r.out.substr(0, r.out.find('\n'));
    }

    bool inTaskbar(WindowId window)
    {
        const ToolResult r = x().tool({"xprop", "-id", std::to_string(window), "_NET_WM_STATE"});
        return r.out.find("_NET_WM_STATE_SKIP_TASKBAR") == std::string::npos;
    }

    // The editor's window once it is shown, or 0.
    WindowId waitForEditor(pid_t pid) { return waitForWindowNamed(pid, "Velnor", 15s); }

    // The user works on workspace `number` of three.
    void goToWorkspace(int number)
    {
        ASSERT_TRUE(x().xdotool({"set_num_desktops", "3"}));
        ASSERT_TRUE(x().xdotool({"set_desktop", std::to_string(number)}));
        ASSERT_TRUE(waitUntil([&] { return workspace() == std::to_string(number); }, 5s));
    }
};

// The editor's X window holds the input focus.
bool holdsFocus(const XSession &x, WindowId window)
{
    const std::string focused = x.tool({"xdotool", "getwindowfocus"}).out;
    return focused.substr(0, focused.find('\n')) == std::to_string(window);
}

TEST_F(KeyboardE2E, AtFirstStartTypingGoesIntoNameWithoutAClick)
{
    Process &velnor = startVelnor();
    const auto windows = x().waitForWindows(velnor.pid(), 1);
    ASSERT_EQ(windows.size(), 1u);
    const WindowId editor = windows[0];
    // No click and no help from the test: the editor takes the keyboard itself.
    ASSERT_TRUE(waitUntil([&] { return holdsFocus(x(), editor); }, 10s, 100ms));
    ASSERT_TRUE(x().type("Tee"));
    // "Hinzufügen" turns the name into a note's title.
    const auto e = x().geometry(editor);
    ASSERT_TRUE(e.has_value());
    ASSERT_TRUE(x().click(e->x + 399 + 73, e->y + 28 + 94 + 12));
    bool named = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (WindowId w : x().visibleWindows(velnor.pid()))
                named = named || x().windowName(w) == "Tee";
            return named;
        },
        20s, 100ms));
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(10s)));
    // Without a notes file beside the program the note goes to the data folder.
    EXPECT_EQ(readFile(folder().dataNotesFile()).rfind("NAME=Tee\t", 0), 0u);
}

TEST_F(KeyboardE2E, TabLeavesTheTextAndEnterAddsWhileTheKeyboardStaysInTheEditor)
{
    Process &velnor = startVelnor();
    const WindowId editor = waitForEditor(velnor.pid());
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(waitUntil([&] { return holdsFocus(x(), editor); }, 10s, 100ms));
    const auto e = x().geometry(editor);
    ASSERT_TRUE(e.has_value());
    // The text field: Tab moves on, it types no TAB into the text.
    ASSERT_TRUE(x().click(e->x + 8 + 100, e->y + 28 + 70 + 60));
    ASSERT_TRUE(x().type("Milch"));
    ASSERT_TRUE(x().key("Tab"));
    ASSERT_TRUE(x().type("Brot"));
    // From "Name:" three steps on is "Hinzufügen"; Return presses it.
    ASSERT_TRUE(x().click(e->x + 8 + 100, e->y + 28 + 24 + 13));
    ASSERT_TRUE(x().type("Tee"));
    ASSERT_TRUE(x().key("Tab Tab Tab Return"));
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Tee", 20s), 0u);
    // The new note did not take the keyboard: back to the name, a second
    // note, pressed with the keypad's Enter.
    ASSERT_TRUE(waitUntil([&] { return holdsFocus(x(), editor); }, 5s, 100ms));
    // Tab selects the whole name; End keeps it.
    ASSERT_TRUE(x().key("shift+Tab shift+Tab shift+Tab End"));
    ASSERT_TRUE(x().type("2"));
    ASSERT_TRUE(x().key("Tab Tab Tab KP_Enter"));
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Tee2", 20s), 0u);
    EXPECT_TRUE(holdsFocus(x(), editor));
    velnor.signal(SIGTERM);
    ASSERT_TRUE(exitedWithZero(velnor.waitForExit(10s)));
    const std::string notes = readFile(folder().dataNotesFile());
    EXPECT_EQ(notes.rfind("NAME=Tee\tCOLOR=", 0), 0u) << notes;
    EXPECT_NE(notes.find("\r\nNAME=Tee2\tCOLOR="), std::string::npos) << notes;
    // "Brot" went to the field after the text, never into it.
    EXPECT_NE(notes.find("\tTEXT=Milch\t"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("Brot"), std::string::npos) << notes;
}

TEST_F(KeyboardE2E, ASecondStartBringsTheEditorForwardOnTheCurrentWorkspace)
{
    writeFile(folder().notesFile(), noteLine("Einkauf", 120, 80) + "\r\n");
    Process &velnor = startVelnor();
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Einkauf"), 0u);
    // With notes the editor starts hidden; the user is on another workspace.
    goToWorkspace(1);
    Process &second = startVelnor();
    EXPECT_TRUE(exitedWithZero(second.waitForExit(10s)));
    WindowId editor = waitForEditor(velnor.pid());
    ASSERT_NE(editor, 0u) << "the running copy did not show its editor";
    EXPECT_EQ(workspace(editor), "1");
    EXPECT_TRUE(waitUntil([&] { return holdsFocus(x(), editor); }, 10s, 100ms));
    EXPECT_FALSE(inTaskbar(editor));
    // The editor stays open there; the user goes on to the third workspace and starts again.
    goToWorkspace(2);
    Process &third = startVelnor();
    EXPECT_TRUE(exitedWithZero(third.waitForExit(10s)));
    EXPECT_TRUE(waitUntil([&] { return workspace(editor) == "2"; }, 10s, 100ms)) << workspace(editor);
    EXPECT_TRUE(waitUntil([&] { return holdsFocus(x(), editor); }, 10s, 100ms));
    EXPECT_EQ(workspace(), "2") << "the user stays where they are";
    ASSERT_TRUE(velnor.running());
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(10s)));
}

TEST_F(KeyboardE2E, ASecondStartThatGetsNoAnswerSaysVelnorIsRunning)
{
    writeFile(folder().notesFile(), noteLine("Einkauf", 120, 80) + "\r\n");
    Process &velnor = startVelnor();
    ASSERT_NE(waitForWindowNamed(velnor.pid(), "Einkauf"), 0u);
    // A running copy that answers nothing (stopped).
    velnor.signal(SIGSTOP);
    Process &second = startVelnor();
    EXPECT_TRUE(answerBox(second.pid()));
    EXPECT_TRUE(exitedWithZero(second.waitForExit(10s)));
    velnor.signal(SIGCONT);
    velnor.signal(SIGTERM);
    EXPECT_TRUE(exitedWithZero(velnor.waitForExit(10s)));
}

} // namespace
