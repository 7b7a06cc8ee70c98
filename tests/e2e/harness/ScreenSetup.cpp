/*
 * Drives xrdb and xrandr through the session's tool runner to change how the virtual display looks
 * to programs started later: its Xft.dpi resource and the RandR monitors laid over its one screen.
 * setXftDpi and setMonitors check their result by reading it back from the server before they
 * return true.
 */
#include "harness/ScreenSetup.h"

#include <sstream>

namespace e2e {
namespace {

// RandR wants a size in millimetres too: about 96 dpi.
std::string geometry(const Rect &r)
{
    // Pixels to millimetres at 96 dpi, truncated: 1280 * 254 / 960 = 338 and 800 gives 211, so a
    // 1280 x 800 area at 0,0 reads "1280/338x800/211+0+0".
    const auto mm = [](int pixels) { return std::to_string(pixels * 254 / 960); };
    return std::to_string(r.width) + '/' + mm(r.width) + 'x' + std::to_string(r.height) + '/' + mm(r.height) + '+'
        + std::to_string(r.x) + '+' + std::to_string(r.y);
}

} // namespace

std::vector<std::string> missingScreenTools()
{
    return missingFromPath({"xrdb", "xrandr"});
}

bool setXftDpi(const XSession &session, int dpi)
{
    // The resource file sits in a folder that is removed when this function returns, after xrdb
    // has read it.
    const TempFolder folder("velnor-xrdb");
    const auto resources = folder.path() / "resources";
    writeFile(resources, "Xft.dpi: " + std::to_string(dpi) + "\n");
    // -merge keeps the display's other resources; the query then confirms that the server holds
    // the new value, in xrdb's tab-separated form.
    return session.tool({"xrdb", "-merge", resources.string()}).ok()
        && session.tool({"xrdb", "-query"}).out.find("Xft.dpi:\t" + std::to_string(dpi)) != std::string::npos;
}

bool setMonitors(const XSession &session, const std::vector<Monitor> &monitors)
{
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // The first takes the screen's one output, which ends the monitor
        // the server made for it and makes this one the primary.
        const std::string output = i == 0 ? "screen" : "none";
        if (!session.tool({"xrandr", "--setmonitor", monitors[i].name, geometry(monitors[i].area), output}).ok())
            return false;
    }
    // Passes only if the server then lists exactly as many monitors as were asked for.
    return session.tool({"xrandr", "--output", "screen", "--primary"}).ok()
        && monitorNames(session).size() == monitors.size();
}

bool removeMonitor(const XSession &session, const std::string &name)
{
    return session.tool({"xrandr", "--delmonitor", name}).ok();
}

bool addMonitor(const XSession &session, const Monitor &monitor)
{
    return session.tool({"xrandr", "--setmonitor", monitor.name, geometry(monitor.area), "none"}).ok();
}

std::vector<std::string> monitorNames(const XSession &session)
{
    // " 0: LEFT 1280/338x800/211+0+0  screen" after a "Monitors: N" line.
    std::vector<std::string> names;
    std::istringstream in(session.tool({"xrandr", "--listmonitors"}).out);
    std::string line;
    // Skips the "Monitors: N" header.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string index, name;
        // The second field is the name, with any leading '+' and '*' flags cut off.
        if (fields >> index >> name)
            names.push_back(name.substr(name.find_first_not_of("+*")));
    }
    return names;
}

} // namespace e2e
