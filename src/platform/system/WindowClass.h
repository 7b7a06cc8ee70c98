#pragma once

class QString;

// Ties every top-level window to the desktop entry of applicationId before it
// is mapped: the window class (WM_CLASS) "<resource name>", "<applicationId>",
// which panels and docks match with StartupWMClass, and the ID itself in
// _GTK_APPLICATION_ID and _KDE_NET_WM_DESKTOP_FILE, where GNOME and KDE look
// first (Qt 6.4 sets neither). Qt would take the class from the application's
// name, which also names the tray entry and untitled windows, so that name
// stays "Velnor". Installed once; does nothing off X11.
void setWindowClass(const QString &applicationId);
