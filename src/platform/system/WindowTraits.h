#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

// The primary screen's whole area in desktop coordinates; a second monitor
// left of or above it gives it a non-zero origin.
QRect primaryScreenGeometry();

// A rectangle of the given size centred in area (halves rounded towards
// area's top-left corner).
QRect centredRect(const QRect &area, const QSize &size);

// Keeps a top-level window out of the taskbar and the pager. X11 lists a
// tool window in the taskbar unless told, so the state is set on the
// native window before it is mapped; elsewhere this does nothing.
void setSkipTaskbar(QWidget *window);

// Asks the window manager to activate the window as a pager does
// (_NET_ACTIVE_WINDOW, source 2), for a request from outside that is the
// user's own action (a second start through a key binding or the menu):
// focus-stealing prevention refuses a program's own request that follows no
// input to it. Does nothing off X11 and for a window that is not shown.
void activateAsUserAction(QWidget *window);

// Keeps Qt's idea of where a frameless top-level window is in step with the
// X server. While a window manager takes a new window in, Qt asks the server
// where the window is and may get the manager's still unplaced frame (0, 0);
// no later event corrects it, so the window would be dragged from the wrong
// place. Once the placed window is first exposed, its position is asked
// again and given to Qt, in logical pixels. Installed once for the
// application; does nothing off X11.
void watchWindowPlacement();
// Asks the X server where the window is and gives that to Qt, in logical
// pixels; does nothing off X11.
void syncWindowPosition(QWidget *window);

// Sends the requests waiting in the connection to the window system now:
// the first note's map request goes out before the rest of the start's work
// instead of when the event loop first runs. Does nothing off X11.
void flushWindowSystem();

// Whether the window system tells and obeys where windows are. Native
// Wayland does neither: the compositor places every window.
bool windowPlacesKnown();

// Whether the left mouse button is held now, where the window system can be
// asked (X11); nothing elsewhere.
std::optional<bool> leftButtonHeld();

// Puts the windows on the workspace the user is on (X11 with a window
// manager that has workspaces); a window on every workspace stays so.
void bringToCurrentWorkspace(const QList<QWidget *> &windows);

// Under native Wayland, asks a tiling compositor to float the window, as it
// floats dialogs, instead of making it a tile; call before it is shown.
void askToFloat(QWidget *window);
