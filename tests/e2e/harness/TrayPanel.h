#pragma once

#include "harness/Process.h"
#include "harness/XSession.h"

#include <string>
#include <vector>

namespace e2e {

// A panel that holds only a system tray (tint2), at the bottom right of a
// virtual display. Programs without a session bus dock their tray icon
// there through XEmbed.
class TrayPanel
{
public:
    // The tools this needs that are missing from the PATH.
    static std::vector<std::string> missingTools();

    // Throws std::runtime_error when the panel does not show.
    explicit TrayPanel(const XSession &session);
    ~TrayPanel();
    TrayPanel(const TrayPanel &) = delete;
    TrayPanel &operator=(const TrayPanel &) = delete;

    // The process's window that the panel took in as a tray icon, or 0.
    WindowId iconOf(pid_t pid) const;
    // Clicks the middle of the process's tray icon with a button.
    bool clickIcon(pid_t pid, int button = 1) const;

private:
    WindowId parentOf(WindowId window) const;

    const XSession &FSession;
    TempFolder FFolder;
    Process FPanel;
};

} // namespace e2e
