/*
 * Starts a headless mutter on a virtual monitor under its own session bus, in a fresh temporary
 * home, and hands out the variables that point clients at its Wayland socket and its Xwayland
 * display. The constructor spawns mutter, then polls its log and runtime folder until the X
 * display number, the socket and the Xwayland auth file are all known. It then waits until xdotool
 * can reach Xwayland. The accessors build environments from these recorded values, and
 * visibleXWindows asks xdotool for a process's windows.
 */
#include "harness/MutterSession.h"

#include <unistd.h>

#include <atomic>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string uniqueSocketName()
{
    // Tests run side by side: one name per process and session.
    static std::atomic<int> count{0};
    return "velnor-wayland-" + std::to_string(::getpid()) + '-' + std::to_string(count++);
}

} // namespace

std::vector<std::string> MutterSession::missingTools()
{
    return missingFromPath({"mutter", "Xwayland", "dbus-run-session", "xdotool"});
}

MutterSession::MutterSession()
    : FHome("velnor-mutter")
{
    const fs::path runtime = FHome.path() / "runtime";
    fs::create_directories(runtime);
    // The XDG base directory spec requires the runtime folder to be accessible only to its owner;
    // replace sets exactly rwx for the owner.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    // Starting from the filtered environment keeps the host's display, bus and locale variables
    // away from mutter.
    Environment env = isolatedEnvironment();
    env["HOME"] = FHome.path().string();
    env["XDG_RUNTIME_DIR"] = runtime.string();
    env["XDG_CONFIG_HOME"] = (FHome.path() / "config").string();
    env["XDG_CACHE_HOME"] = (FHome.path() / "cache").string();
    // No GPU here: mutter renders in software.
    env["LIBGL_ALWAYS_SOFTWARE"] = "1";
    const std::string socket = uniqueSocketName();
    FSocket = runtime / socket;
    SpawnOptions options;
    options.log = FHome.path() / "mutter.log";
    options.workingDirectory = FHome.path();
    FMutter
        = Process({"dbus-run-session", "--", "mutter", "--wayland", "--headless", "--virtual-monitor",
                      std::to_string(ScreenWidth) + 'x' + std::to_string(ScreenHeight), "--wayland-display", socket},
            env, options);
    // "Using public X11 display :N, (using :M for managed services)"
    const std::string marker = "Using public X11 display :";
    // Polls every 100 ms for up to 30 s. A log line "Using public X11 display :1, ..." yields
    // FXDisplay ":1", taking the digits after the marker up to the first non-digit.
    const bool up = waitUntil(
        [&] {
            const std::string text = log();
            const auto at = text.find(marker);
            if (at == std::string::npos || !fs::exists(FSocket))
                return false;
            FXDisplay = ':'
                + text.substr(
                    at + marker.size(), text.find_first_not_of("0123456789", at + marker.size()) - at - marker.size());
            // Readiness needs the marker, the socket and Xwayland's auth file, which is found by
            // its name prefix; if several match, the last one listed wins.
            for (const auto &entry : fs::directory_iterator(runtime))
                if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0)
                    FXAuthority = entry.path();
            return !FXAuthority.empty();
        },
        30s, 100ms);
    // The exception carries the first 2000 bytes of mutter's log.
    if (!up || !FMutter.running())
        throw std::runtime_error("mutter did not start: " + log().substr(0, 2000));
    // Xwayland takes clients once its display answers.
    if (!waitUntil([&] { return runTool({"xdotool", "getdisplaygeometry"}, xTools()).ok(); }, 20s, 100ms))
        throw std::runtime_error("Xwayland of mutter did not answer on " + FXDisplay);
}

// Process::kill signals the whole process group of dbus-run-session, so mutter and its children go
// too unless they left that group.
MutterSession::~MutterSession()
{
    FMutter.kill();
}

Environment MutterSession::waylandDisplay() const
{
    return {{"WAYLAND_DISPLAY", FSocket.string()}};
}

Environment MutterSession::xwaylandDisplay() const
{
    return {{"DISPLAY", FXDisplay}, {"XAUTHORITY", FXAuthority.string()}};
}

// The isolated environment plus DISPLAY and XAUTHORITY, with nothing from the host desktop.
Environment MutterSession::xTools() const
{
    Environment env = isolatedEnvironment();
    for (const auto &[name, value] : xwaylandDisplay())
        env[name] = value;
    return env;
}

// Only the Wayland and X display variables; callers merge them into a full environment.
Environment MutterSession::bothDisplays() const
{
    Environment env = waylandDisplay();
    for (const auto &[name, value] : xwaylandDisplay())
        env[name] = value;
    return env;
}

// Only all-digit lines are taken as window ids. A failing xdotool yields an empty list, because
// its stderr goes to /dev/null.
std::vector<WindowId> MutterSession::visibleXWindows(pid_t pid) const
{
    std::vector<WindowId> ids;
    std::istringstream in(runTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, xTools()).out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(std::stoul(line));
    return ids;
}

std::string MutterSession::log() const
{
    return readFile(FHome.path() / "mutter.log");
}

} // namespace e2e
