// The keyboard at the first start: the editor appears ready for typing.
#include "harness/VelnorRun.h"

#include <csignal>
#include <string>

namespace {

using namespace e2e;

class KeyboardE2E : public VelnorRun
{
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

} // namespace
