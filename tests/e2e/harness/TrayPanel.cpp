/*
 * Starts tint2 on an XSession as a tray-only panel and finds which window of another process it
 * has taken in. The panel runs with a home and config folder inside its own temporary folder and
 * logs there. iconOf walks each visible window of a process up its parent chain with xwininfo
 * until it meets one of the panel's windows, and clickIcon clicks that window's centre with
 * xdotool.
 */
#include "harness/TrayPanel.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace e2e {
namespace {

// Only the systray item, in a small panel at the bottom right, drawn on top of other windows.
const char *const kTint2Config = R"(panel_items = S
panel_position = bottom right horizontal
panel_size = 120 32
panel_padding = 4 2 4
panel_layer = top
panel_background_id = 1
rounded = 0
border_width = 1
background_color = #3c3f41 100
border_color = #202020 100
systray_padding = 4 2 4
systray_icon_size = 24
)";

// xwininfo's -id takes the window number in hex, such as "0x1a00003".
std::string hexId(WindowId window)
{
    std::ostringstream out;
    out << "0x" << std::hex << window;
    return out.str();
}

} // namespace

std::vector<std::string> TrayPanel::missingTools()
{
    return missingFromPath({"tint2", "xwininfo"});
}

TrayPanel::TrayPanel(const XSession &session)
    : FSession(session)
    , FFolder("velnor-panel")
{
    writeFile(FFolder.path() / "tint2rc", kTint2Config);
    Environment env = session.environment(isolatedEnvironment());
    // Keeps tint2 from reading or writing a config in the real home.
    env["HOME"] = FFolder.path().string();
    env["XDG_CONFIG_HOME"] = (FFolder.path() / "config").string();
    SpawnOptions options;
    options.workingDirectory = FFolder.path();
    options.log = FFolder.path() / "tint2.log";
    FPanel = Process({"tint2", "-c", (FFolder.path() / "tint2rc").string()}, env, options);
    // Waits for the panel's first visible window; the log goes into the error so a failed start
    // can be read.
    if (session.waitForWindows(FPanel.pid(), 1, 20s).empty())
        throw std::runtime_error("tint2 did not show its panel: " + readFile(FFolder.path() / "tint2.log"));
}

TrayPanel::~TrayPanel()
{
    FPanel.kill();
}

WindowId TrayPanel::parentOf(WindowId window) const
{
    // Returns 0 when xwininfo fails, has no parent line, or the parent is the root, which ends the
    // walk in iconOf.
    const ToolResult r = FSession.tool({"xwininfo", "-children", "-id", hexId(window)});
    const auto at = r.out.find("Parent window id: ");
    if (!r.ok() || at == std::string::npos)
        return 0;
    // Skips the 18 characters of "Parent window id: " and parses the "0x..." number in base 16;
    // the root line is read the same way past its 16 characters.
    const WindowId parent = std::stoul(r.out.substr(at + 18), nullptr, 16);
    const auto root = r.out.find("Root window id: ");
    if (root != std::string::npos && std::stoul(r.out.substr(root + 16), nullptr, 16) == parent)
        return 0;
    return parent;
}

WindowId TrayPanel::iconOf(pid_t pid) const
{
    const auto panelWindows = FSession.visibleWindows(FPanel.pid());
    // The first of the process's windows that has any panel window among its ancestors is taken as
    // its icon.
    for (WindowId window : FSession.visibleWindows(pid))
        for (WindowId up = parentOf(window); up != 0; up = parentOf(up))
            if (std::find(panelWindows.begin(), panelWindows.end(), up) != panelWindows.end())
                return window;
    return 0;
}

bool TrayPanel::clickIcon(pid_t pid, int button) const
{
    const WindowId icon = iconOf(pid);
    const auto g = icon ? FSession.geometry(icon) : std::nullopt;
    if (!g)
        return false;
    // An icon at 1200,770 of 24 x 24 is clicked at 1212,782.
    return FSession.xdotool({"mousemove", std::to_string(g->x + g->width / 2), std::to_string(g->y + g->height / 2),
                             "click", std::to_string(button)});
}

} // namespace e2e
