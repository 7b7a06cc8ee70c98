#include "platform/system/WindowTraits.h"

#include "platform/system/ScreenUnits.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

namespace {
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A window is mapped inside the manager's frame before the frame is placed;
// it is first exposed once the frame is placed and shown.
class PlacementWatcher : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            if (map->event == map->window)
                FMapped.insert(map->window);
            break;
        }
        case XCB_EXPOSE: {
            const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
            if (FMapped.erase(expose->window) == 0)
                break;
            QWidget *window = QWidget::find(expose->window);
            if (window && window->isWindow() && window->windowFlags().testFlag(Qt::FramelessWindowHint))
                // After Qt has handled what is queued, the stale position included.
                QTimer::singleShot(0, window, [window] { syncWindowPosition(window); });
            break;
        }
        case XCB_DESTROY_NOTIFY:
            FMapped.erase(reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window);
            break;
        default: break;
        }
        return false;
    }

private:
    std::set<xcb_window_t> FMapped;
};

// Gives a window its minimum and maximum size back after its first frame.
class SizeRelease : public QObject
{
public:
    explicit SizeRelease(QWidget *window)
        : QObject(window)
        , FWindow(window)
        , FMinimum(window->minimumSize())
        , FMaximum(window->maximumSize())
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && FWindow->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            // Once the exposed window has been painted and handed over.
            QTimer::singleShot(0, this, [this] {
                FWindow->setMinimumSize(FMinimum);
                FWindow->setMaximumSize(FMaximum);
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget *FWindow;
    QSize FMinimum, FMaximum;
};

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
// The one number a property reply holds; frees the reply.
std::optional<std::uint32_t> cardinalReply(xcb_get_property_reply_t *reply)
{
    std::optional<std::uint32_t> value;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && reply->value_len == 1)
        value = *static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

std::optional<std::uint32_t> cardinalProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t atom)
{
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    return cardinalReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
}

// A request to the window manager about a window (EWMH client message).
void askWindowManager(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type, const std::array<std::uint32_t, 5> &data)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(connection, 0, rootWindow(connection),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}

// The X window of a shown window; 0 when there is none to ask about.
xcb_window_t shownWindow(xcb_connection_t *connection, QWidget *window)
{
    if (!connection || !window || !window->isVisible() || !window->testAttribute(Qt::WA_WState_Created))
        return 0;
    return static_cast<xcb_window_t>(window->winId());
}

// EWMH: the request comes from a pager or another tool acting for the user.
constexpr std::uint32_t kSourceUser = 2;
constexpr std::uint32_t kAllWorkspaces = 0xFFFFFFFF;
} // namespace

void activateAsUserAction(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    const xcb_window_t id = shownWindow(connection, window);
    if (!id)
        return;
    static const xcb_atom_t active = internAtom(connection, "_NET_ACTIVE_WINDOW");
    if (active != XCB_ATOM_NONE)
        askWindowManager(connection, id, active, {kSourceUser, XCB_CURRENT_TIME, 0, 0, 0});
}

void setSkipTaskbar(QWidget *window)
{
    xcb_connection_t *connection = window ? x11Connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Atoms stay valid for the display's lifetime: ask the server once.
    static const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    static const xcb_atom_t atoms[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                       internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || atoms[0] == XCB_ATOM_NONE || atoms[1] == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 2, atoms);
    xcb_flush(connection);
}

void syncWindowPosition(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->isVisible())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, rootWindow(connection), 0, 0), nullptr);
    if (!reply)
        return;
    // The server counts device pixels, Qt places in logical ones: taken as
    // they are, every place would grow by the scale factor.
    const QPoint actual = logicalFromDevice(QPoint(reply->dst_x, reply->dst_y), currentScreenScales());
    std::free(reply);
    if (actual != window->geometry().topLeft())
        window->setGeometry(QRect(actual, window->size()));
}

bool windowPlacesKnown()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::optional<bool> leftButtonHeld()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootWindow(connection)), nullptr);
    if (!reply)
        return std::nullopt;
    const bool held = (reply->mask & XCB_BUTTON_MASK_1) != 0;
    std::free(reply);
    return held;
}

void bringToCurrentWorkspace(const QList<QWidget *> &windows)
{
    xcb_connection_t *connection = windows.isEmpty() ? nullptr : x11Connection();
    if (!connection)
        return;
    static const xcb_atom_t current = internAtom(connection, "_NET_CURRENT_DESKTOP");
    static const xcb_atom_t desktop = internAtom(connection, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE)
        return;
    const std::optional<std::uint32_t> here = cardinalProperty(connection, rootWindow(connection), current);
    if (!here)
        return;
    // All questions out before the first answer: one wait, however many notes.
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(static_cast<std::size_t>(windows.size()));
    for (QWidget *window : windows)
        cookies.push_back(xcb_get_property(
            connection, 0, static_cast<xcb_window_t>(window->winId()), desktop, XCB_ATOM_CARDINAL, 0, 1));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QWidget *window = windows.at(i);
        const auto id = static_cast<xcb_window_t>(window->winId());
        const std::optional<std::uint32_t> there
            = cardinalReply(xcb_get_property_reply(connection, cookies[static_cast<std::size_t>(i)], nullptr));
        if (there == here || there == kAllWorkspaces)
            continue;
        if (window->isVisible())
            // A managed window changes its workspace through the window manager.
            askWindowManager(connection, id, desktop, {*here, kSourceUser, 0, 0, 0});
        else
            // Read by the window manager when the window is mapped.
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &*here);
    }
    xcb_flush(connection);
}

void askToFloat(QWidget *window)
{
    if (windowPlacesKnown() || !window->windowHandle())
        return;
    // A tiling compositor floats a window whose size is fixed when it maps,
    // as it floats dialogs; once the first frame is on the screen, the size
    // is free again for the user's resizing.
    auto *release = new SizeRelease(window);
    window->setFixedSize(window->size());
    window->windowHandle()->installEventFilter(release);
}

void watchWindowPlacement()
{
    static PlacementWatcher watcher;
    if (x11Connection())
        QCoreApplication::instance()->installNativeEventFilter(&watcher);
}

QRect primaryScreenGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect centredRect(const QRect &area, const QSize &size)
{
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

void flushWindowSystem()
{
    if (xcb_connection_t *connection = x11Connection())
        xcb_flush(connection);
}
