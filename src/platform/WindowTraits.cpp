/*
 * On X11 only, sets the window's _NET_WM_STATE through the xcb connection that Qt's native
 * interface exposes. On any other platform, or without a window or connection, it returns without
 * changing anything.
 */
#include "platform/WindowTraits.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // With only_if_exists at 0, the server creates the atom if it does not exist yet. The reply
    // belongs to the caller and is released with free.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed request yields XCB_ATOM_NONE, which makes setSkipTaskbar return without setting
    // anything.
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
} // namespace

void setSkipTaskbar(QWidget *window)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // Asking for winId creates the native window if it does not exist yet.
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Atoms stay valid for the display's lifetime: ask the server once.
    static const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t atoms[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                       internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || atoms[0] == XCB_ATOM_NONE || atoms[1] == XCB_ATOM_NONE)
        return;
    // REPLACE overwrites the whole state list with these two 32-bit atoms, so any state already
    // set is dropped.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 2, atoms);
    // Flushing sends the request now rather than leaving it in xcb's buffer.
    xcb_flush(connection);
}
