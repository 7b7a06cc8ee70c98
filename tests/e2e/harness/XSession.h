#pragma once

#include "harness/Process.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

using WindowId = unsigned long;

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect &) const = default;
};

// Test failures print a rectangle as X geometry: 505x323+100+120.
inline void PrintTo(const Rect &r, std::ostream *os)
{
    *os << r.width << 'x' << r.height << '+' << r.x << '+' << r.y;
}

struct Rgb
{
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// What a virtual display differs in from the usual one.
struct XSessionOptions
{
    int width = 1280;
    int height = 800;
    int workspaces = 1;
};

// A virtual display of its own (Xvfb on a free display number) with a
// window manager (openbox), and the X tools pointed at it.
class XSession
{
public:
    static constexpr int ScreenWidth = 1280;
    static constexpr int ScreenHeight = 800;

    // Throws std::runtime_error when the display or the window manager does not come up.
    explicit XSession(const XSessionOptions &options = {});
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // The tools this needs that are missing from the PATH.
    static std::vector<std::string> missingTools();

    const std::string &display() const { return FDisplay; }
    pid_t serverPid() const { return FServer.pid(); }
    pid_t windowManagerPid() const { return FWindowManager.pid(); }
    // `base` with DISPLAY set to this session.
    Environment environment(Environment base) const;

    ToolResult tool(const std::vector<std::string> &argv, Milliseconds timeout = 10s) const;
    // xdotool with these arguments; false when it fails.
    bool xdotool(const std::vector<std::string> &arguments) const;

    // Mapped top-level windows of a process, by _NET_WM_PID.
    std::vector<WindowId> visibleWindows(pid_t pid) const;
    // Waits until the process shows `count` windows (at least), or the timeout passes.
    std::vector<WindowId> waitForWindows(pid_t pid, std::size_t count, Milliseconds timeout = 20s) const;
    std::optional<Rect> geometry(WindowId window) const;
    std::string windowName(WindowId window) const;

    // The screen's pixels in `area`, row by row; empty when the capture fails.
    std::vector<Rgb> pixels(const Rect &area) const;
    bool screenshot(const std::string &pngFile, const std::optional<Rect> &area = std::nullopt) const;

    // Gives the window the keyboard: asks the window manager to activate it,
    // sets the input focus, and waits until the server has it there.
    bool focus(WindowId window) const;

    // Input as a user gives it, through the XTEST extension.
    bool click(int x, int y) const;
    // Presses at `from`, moves in `steps` small steps to `to`, releases.
    bool drag(int fromX, int fromY, int toX, int toY, int steps = 10) const;
    bool type(const std::string &utf8Text) const;
    // Key names as xdotool knows them, separated by blanks: "Tab shift+Tab".
    bool key(const std::string &keys) const;

private:
    TempFolder FHome;
    Process FServer;
    Process FWindowManager;
    std::string FDisplay;
    Environment FEnvironment;
};

} // namespace e2e
