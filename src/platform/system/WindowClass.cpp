/*
 * Sets the X11 window class and application ID on every top-level window as soon as its native
 * window exists. setWindowClass builds the class bytes and installs one WindowClassSetter on the
 * application; the setter interns its three atoms once, in its constructor, and then writes the
 * properties from its event filter whenever a surface is created. The filter never consumes an
 * event.
 */
#include "platform/system/WindowClass.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
// The named atoms, asked for together: one round trip to the server.
template <std::size_t N>
std::array<xcb_atom_t, N> internAtoms(xcb_connection_t *connection, const std::array<const char *, N> &names)
{
    // All requests go out before any reply is awaited, so three atoms cost one round trip instead
    // of three.
    std::array<xcb_intern_atom_cookie_t, N> cookies{};
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> atoms{};
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        // A failed request leaves XCB_ATOM_NONE, which the filter later uses to skip that
        // property.
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        // Each reply is allocated by xcb and owned by the caller; free on a null reply does
        // nothing.
        std::free(reply);
    }
    return atoms;
}

class WindowClassSetter : public QObject
{
public:
    WindowClassSetter(xcb_connection_t *connection, QByteArray windowClass, QByteArray applicationId, QObject *parent)
        : QObject(parent)
        , FConnection(connection)
        , FClass(std::move(windowClass))
        , FApplicationId(std::move(applicationId))
        , FAtoms(internAtoms<3>(connection, {"UTF8_STRING", "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent right after Qt made the native window and set its own class,
        // before the window is shown.
        if (event->type() != QEvent::PlatformSurface || !watched->isWindowType()
            || static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated)
            return false;
        const auto *window = static_cast<QWindow *>(watched);
        // Native child windows keep the class Qt gave them.
        if (!window->isTopLevel())
            return false;
        const auto id = static_cast<xcb_window_t>(window->winId());
        // The length covers both NULs: resource name "velnor" and ID "app" give 6 + 1 + 3 + 1 = 11
        // bytes.
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(FClass.size()), FClass.constData());
        // The order matches the names passed to internAtoms in the constructor.
        const auto [utf8String, gtkId, kdeId] = FAtoms;
        for (const xcb_atom_t property : {gtkId, kdeId}) {
            // Without UTF8_STRING the property type would be unknown, so both ID properties are
            // skipped.
            if (property != XCB_ATOM_NONE && utf8String != XCB_ATOM_NONE)
                xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, id, property, utf8String, 8,
                                    static_cast<uint32_t>(FApplicationId.size()), FApplicationId.constData());
        }
        // Returning false lets Qt and any other filter still handle the event.
        return false;
    }

private:
    xcb_connection_t *FConnection;
    QByteArray FClass;
    QByteArray FApplicationId;
    std::array<xcb_atom_t, 3> FAtoms;
};

// The instance part as Qt names it: RESOURCE_NAME, else the program's file name.
QByteArray resourceName()
{
    QByteArray name = qgetenv("RESOURCE_NAME");
    if (name.isEmpty())
        name = QFileInfo(QCoreApplication::arguments().value(0)).fileName().toLocal8Bit();
    // With neither RESOURCE_NAME nor a program name, the class still gets a non-empty first
    // string.
    return name.isEmpty() ? QByteArrayLiteral("velnor") : name;
}
} // namespace

void setWindowClass(const QString &applicationId)
{
    // xcb calls are only valid on the X11 platform plugin; any other platform is left alone.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    // Two strings, each ending in a NUL (ICCCM 4.1.2.5).
    QByteArray windowClass = resourceName();
    windowClass += '\0';
    // WM_CLASS has type STRING, which holds Latin-1, while the two ID properties take the UTF-8
    // form.
    windowClass += applicationId.toLatin1();
    windowClass += '\0';
    // Parented to the application, so the filter lives as long as the application does.
    qApp->installEventFilter(
        new WindowClassSetter(x11->connection(), std::move(windowClass), applicationId.toUtf8(), qApp));
}
