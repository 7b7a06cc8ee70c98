#pragma once

#include "harness/XSession.h"

#include <string>
#include <vector>

// How a virtual display looks to a program: its scale (Xft.dpi, as desktops
// set it for HiDPI screens) and the monitors it is split into (RandR 1.5
// monitors on one wide Xvfb screen; Qt takes each as a screen of its own).
namespace e2e {

// The tools this needs that are missing from the PATH (xrdb, xrandr).
std::vector<std::string> missingScreenTools();

// Sets Xft.dpi in the display's resources; programs started afterwards scale by dpi / 96.
bool setXftDpi(const XSession &session, int dpi);

struct Monitor
{
    std::string name;
    Rect area;
};

// Splits the screen into these monitors, the first the primary one.
bool setMonitors(const XSession &session, const std::vector<Monitor> &monitors);
// Takes a monitor away, as unplugging it does.
bool removeMonitor(const XSession &session, const std::string &name);
// Adds a monitor (again), as plugging it in does.
bool addMonitor(const XSession &session, const Monitor &monitor);
// The monitors' names as the X server lists them.
std::vector<std::string> monitorNames(const XSession &session);

} // namespace e2e
