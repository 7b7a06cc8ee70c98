/*
 * Runs a private X display for tests: Xvfb on a display number it picks itself, openbox as the
 * window manager, and a German keyboard layout, with all logs in a temporary home. The constructor
 * brings these up in order and throws if any step fails; the destructor kills the manager and then
 * the server. Each query and input method runs an X tool (xdotool, xprop, import) through tool(),
 * which uses the stored environment with DISPLAY set, and parses the tool's text output into
 * window ids, rectangles, names or pixels.
 */
#include "harness/XSession.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

// Xvfb writes the display number it chose to this descriptor once it
// accepts clients: no guessing of free numbers, no race with other servers.
std::string readDisplayNumber(int fd, Process &server)
{
    // Reads until a newline arrives; "1\n" gives ":1".
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (text.find('\n') == std::string::npos) {
        // A server that died is reported at once instead of waiting for the deadline.
        if (!server.running())
            throw std::runtime_error("Xvfb ended at start-up");
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error("Xvfb named no display within 15 s");
        pollfd p{fd, POLLIN, 0};
        // Waits at most 100 ms at a time, so the liveness and deadline checks run between reads.
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100))) <= 0)
            continue;
        char buffer[32];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file means every write end is closed, which happens only once Xvfb has gone.
        if (got <= 0)
            throw std::runtime_error("Xvfb closed its display descriptor");
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return ':' + text.substr(0, text.find('\n'));
}

// Openbox as installed, but without mouse bindings: its click-to-focus holds
// each click in a pointer grab until the manager has handled it, while keys
// typed meanwhile go on to the old focus and overtake the click. New windows
// are still focused when they map. Without resistance: a window it moves for
// a drag (_NET_WM_MOVERESIZE) lands where the pointer took it, not at the
// edge of a window or screen nearby.
const char *const kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>
  <desktops><number>%WORKSPACES%</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
)";

// Keeps only lines made wholly of digits, the decimal ids xdotool prints, and drops any other
// output.
std::vector<WindowId> parseWindowIds(const std::string &text)
{
    std::vector<WindowId> ids;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(std::stoul(line));
    return ids;
}

std::string number(int value)
{
    return std::to_string(value);
}

} // namespace

std::vector<std::string> XSession::missingTools()
{
    // All six must be present; the fixture skips its tests when any is missing.
    return missingFromPath({"Xvfb", "openbox", "xdotool", "xprop", "setxkbmap", "import"});
}

XSession::XSession(const XSessionOptions &options)
    : FHome("velnor-xsession")
{
    int fds[2];
    // O_CLOEXEC keeps the pipe out of every other child; only Xvfb gets the write end, through
    // inheritedFd.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const int readEnd = fds[0], writeEnd = fds[1];
    // Depth 24, so "1280x800x24" by default.
    const std::string screen = number(options.width) + 'x' + number(options.height) + "x24";
    Environment base = isolatedEnvironment();
    base["HOME"] = FHome.path().string();
    // xdotool types UTF-8 text only under a UTF-8 locale.
    base["LC_ALL"] = "C.UTF-8";
    SpawnOptions serverOptions;
    serverOptions.log = FHome.path() / "Xvfb.log";
    serverOptions.inheritedFd = writeEnd;
    try {
        // -noreset keeps the server's state when its last client leaves; -nolisten tcp leaves it
        // reachable only locally.
        FServer = Process({"Xvfb", "-displayfd", number(writeEnd), "-screen", "0", screen, "-nolisten", "tcp",
                           "-noreset"},
                          base, serverOptions);
        ::close(writeEnd);
        // The parent's write end is closed first, so a dead Xvfb shows up as end of file instead
        // of a blocked read.
        FDisplay = readDisplayNumber(readEnd, FServer);
        ::close(readEnd);
    } catch (...) {
        ::close(readEnd);
        ::close(writeEnd);
        throw;
    }
    // Every tool below runs with this environment, which is the base plus DISPLAY.
    FEnvironment = environment(base);
    const auto config = FHome.path() / "openbox-rc.xml";
    std::string openboxConfig = kOpenboxConfig;
    // Replaces the 12-character placeholder with the workspace count.
    openboxConfig.replace(openboxConfig.find("%WORKSPACES%"), 12, number(options.workspaces));
    writeFile(config, openboxConfig);
    SpawnOptions managerOptions;
    managerOptions.log = FHome.path() / "openbox.log";
    FWindowManager = Process({"openbox", "--sm-disable", "--config-file", config.string()}, FEnvironment,
                             managerOptions);
    // Windows mapped before the manager runs would be placed and activated differently.
    const bool managed = waitUntil(
        [this] {
            // xprop prints a window id for this root property once the window manager has set it.
            return tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") != std::string::npos;
        },
        15s);
    if (!managed)
        throw std::runtime_error("openbox did not take over " + FDisplay);
    // A German keyboard has the umlauts on keys of their own. Without them
    // xdotool binds a spare key for each and puts the old binding back, and
    // the program may look the key up too late and get nothing.
    if (!tool({"setxkbmap", "-layout", "de"}).ok())
        throw std::runtime_error("setxkbmap failed on " + FDisplay);
}

XSession::~XSession()
{
    // The window manager goes first, before the display it is connected to.
    FWindowManager.kill();
    FServer.kill();
}

Environment XSession::environment(Environment base) const
{
    base["DISPLAY"] = FDisplay;
    return base;
}

ToolResult XSession::tool(const std::vector<std::string> &argv, Milliseconds timeout) const
{
    return runTool(argv, FEnvironment, timeout);
}

bool XSession::xdotool(const std::vector<std::string> &arguments) const
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return tool(argv).ok();
}

std::vector<WindowId> XSession::visibleWindows(pid_t pid) const
{
    // xdotool searches by _NET_WM_PID, so windows that do not set it are not found.
    return parseWindowIds(tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}).out);
}

std::vector<WindowId> XSession::waitForWindows(pid_t pid, std::size_t count, Milliseconds timeout) const
{
    std::vector<WindowId> windows;
    waitUntil(
        [&] {
            // The last poll is returned even when it found fewer than count windows, or none.
            windows = visibleWindows(pid);
            return windows.size() >= count;
        },
        timeout, 100ms);
    return windows;
}

std::optional<Rect> XSession::geometry(WindowId window) const
{
    // --shell prints KEY=value lines; X, Y, WIDTH and HEIGHT are picked out and any other keys are
    // ignored.
    const ToolResult r = tool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)});
    if (!r.ok())
        return std::nullopt;
    Rect rect;
    std::istringstream in(r.out);
    std::string line;
    int found = 0;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::stoi(line.substr(eq + 1));
        if (key == "X")
            rect.x = value, ++found;
        else if (key == "Y")
            rect.y = value, ++found;
        else if (key == "WIDTH")
            rect.width = value, ++found;
        else if (key == "HEIGHT")
            rect.height = value, ++found;
    }
    // Fails unless all four values were found.
    if (found != 4)
        return std::nullopt;
    return rect;
}

std::string XSession::windowName(WindowId window) const
{
    // Drops the newline xdotool ends the name with.
    std::string name = tool({"xdotool", "getwindowname", std::to_string(window)}).out;
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

std::vector<Rgb> XSession::pixels(const Rect &area) const
{
    const std::string crop = number(area.width) + 'x' + number(area.height) + '+' + number(area.x) + '+' + number(area.y);
    // Captures the root window cropped to WxH+X+Y; +repage drops the crop offset, and rgb:- writes
    // raw 8-bit RGB bytes to stdout.
    const ToolResult r = tool({"import", "-silent", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "rgb:-"});
    const auto expected = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 3;
    // A short or failed capture gives an empty result: a 10 x 2 area must yield exactly 60 bytes,
    // which become 20 pixels.
    if (!r.ok() || r.out.size() != expected)
        return {};
    std::vector<Rgb> result(expected / 3);
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = {static_cast<std::uint8_t>(r.out[3 * i]), static_cast<std::uint8_t>(r.out[3 * i + 1]),
                     static_cast<std::uint8_t>(r.out[3 * i + 2])};
    return result;
}

bool XSession::screenshot(const std::string &pngFile, const std::optional<Rect> &area) const
{
    std::vector<std::string> argv{"import", "-silent", "-window", "root"};
    if (area) {
        argv.insert(argv.end(), {"-crop",
                                 number(area->width) + 'x' + number(area->height) + '+' + number(area->x) + '+'
                                     + number(area->y),
                                 "+repage"});
    }
    // import picks the image format from the file name.
    argv.push_back(pngFile);
    return tool(argv).ok();
}

bool XSession::focus(WindowId window) const
{
    const std::string id = std::to_string(window);
    // Activation and focus are asked for again every 100 ms for up to 5 s, until xdotool reports
    // this window's decimal id as the focus.
    return waitUntil(
        [&] {
            xdotool({"windowactivate", id});
            xdotool({"windowfocus", id});
            const std::string focused = tool({"xdotool", "getwindowfocus"}).out;
            return focused.substr(0, focused.find('\n')) == id;
        },
        5s, 100ms);
}

bool XSession::click(int x, int y) const
{
    return xdotool({"mousemove", number(x), number(y), "click", "1"});
}

bool XSession::drag(int fromX, int fromY, int toX, int toY, int steps) const
{
    // One invocation, with pauses: moves chained without them arrive as one.
    std::vector<std::string> args{"mousemove", number(fromX), number(fromY), "mousedown", "1", "sleep", "0.05"};
    for (int i = 1; i <= steps; ++i) {
        // Linear steps with integer division: from 100,100 to 200,150 in 10 steps, the first lands
        // at 110,105 and the last exactly at the target.
        const int x = fromX + (toX - fromX) * i / steps;
        const int y = fromY + (toY - fromY) * i / steps;
        args.insert(args.end(), {"mousemove", number(x), number(y), "sleep", "0.03"});
    }
    args.insert(args.end(), {"sleep", "0.05", "mouseup", "1"});
    return xdotool(args);
}

bool XSession::type(const std::string &utf8Text) const
{
    // Types with 20 ms between keys.
    return xdotool({"type", "--delay", "20", utf8Text});
}

bool XSession::key(const std::string &keys) const
{
    std::vector<std::string> args{"key", "--delay", "30"};
    std::istringstream in(keys);
    // Each key name becomes its own argument; xdotool presses them in turn, 30 ms apart.
    for (std::string k; in >> k;)
        args.push_back(k);
    return xdotool(args);
}

} // namespace e2e
