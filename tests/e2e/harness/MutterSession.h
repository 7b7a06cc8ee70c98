#pragma once

#include "harness/Process.h"
#include "harness/XSession.h"

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// A GNOME-like Wayland session without hardware: mutter headless on a
// virtual monitor, inside a session bus of its own, with its Xwayland.
class MutterSession
{
public:
    static constexpr int ScreenWidth = 1280;
    static constexpr int ScreenHeight = 800;

    // The programs this needs that are missing from the PATH.
    static std::vector<std::string> missingTools();

    // Throws std::runtime_error, saying why, when mutter or its Xwayland does not come up.
    MutterSession();
    ~MutterSession();
    MutterSession(const MutterSession &) = delete;
    MutterSession &operator=(const MutterSession &) = delete;

    // What names the display to a native Wayland client (an absolute
    // WAYLAND_DISPLAY, so the client's own runtime folder does not matter).
    Environment waylandDisplay() const;
    // What names Xwayland's display to an X client; with both, Velnor
    // chooses for itself, as in a GNOME session.
    Environment xwaylandDisplay() const;
    Environment bothDisplays() const;

    // Mapped top-level windows of a process on Xwayland, by _NET_WM_PID.
    std::vector<WindowId> visibleXWindows(pid_t pid) const;
    std::string log() const;

private:
    // This process's environment with Xwayland's display, for the X tools.
    Environment xTools() const;

    TempFolder FHome;
    Process FMutter;
    std::filesystem::path FSocket;
    std::string FXDisplay;
    std::filesystem::path FXAuthority;
};

} // namespace e2e
