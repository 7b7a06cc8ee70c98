/*
 * Builds Notify calls for the freedesktop notification service and keeps the activation callbacks
 * of sent notifications. The constructor subscribes to the service's ActionInvoked and
 * NotificationClosed signals. send queues an asynchronous Notify, and once the reply brings an id,
 * the callback is stored under that id in FActivations. actionInvoked runs the callback for the
 * default action, and notificationClosed drops it. desktopNotifier returns the replacement set by
 * setDesktopNotifier if there is one; otherwise it returns a single session-bus notifier parented
 * to the application object.
 */
#include "platform/system/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
// The "image-data" hint: (iiibiiay), pixels as RGBA bytes.
struct NotificationImage
{
    // The fields are marshalled in this order to match the (iiibiiay) signature; the defaults
    // describe the RGBA8888 layout that toNotificationImage produces.
    int width = 0;
    int height = 0;
    int rowStride = 0;
    bool hasAlpha = true;
    int bitsPerSample = 8;
    int channels = 4;
    QByteArray data;
};
} // namespace

// Lets QVariant::fromValue hold the image for the hints map; qDBusRegisterMetaType in the
// constructor then marshals it through the two operators below.
Q_DECLARE_METATYPE(NotificationImage)

namespace {
QDBusArgument &operator<<(QDBusArgument &argument, const NotificationImage &image)
{
    argument.beginStructure();
    argument << image.width << image.height << image.rowStride << image.hasAlpha << image.bitsPerSample
             << image.channels << image.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, NotificationImage &image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.rowStride >> image.hasAlpha >> image.bitsPerSample
        >> image.channels >> image.data;
    argument.endStructure();
    return argument;
}

NotificationImage toNotificationImage(const QImage &source)
{
    // Converting first fixes the layout at four 8-bit channels per pixel, so the struct's defaults
    // hold; rowStride carries bytesPerLine rather than width times 4, so any row padding travels
    // with the data.
    const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    NotificationImage image;
    image.width = rgba.width();
    image.height = rgba.height();
    image.rowStride = static_cast<int>(rgba.bytesPerLine());
    image.data = QByteArray(reinterpret_cast<const char *>(rgba.constBits()), rgba.sizeInBytes());
    return image;
}

// The action key the service reports when the notification itself is activated; actionInvoked
// ignores every other key.
const QString kDefaultAction = QStringLiteral("default");

// gReplacement takes precedence in desktopNotifier; gSessionNotifier is a QPointer, so after the
// application object deletes the notifier it reads null, and the next call makes a new one.
TDesktopNotifier *gReplacement = nullptr;
QPointer<TDesktopNotifier> gSessionNotifier;
} // namespace

const QString TDesktopNotifier::Service = QStringLiteral("org.freedesktop.Notifications");
const QString TDesktopNotifier::Path = QStringLiteral("/org/freedesktop/Notifications");
const QString TDesktopNotifier::Interface = QStringLiteral("org.freedesktop.Notifications");

TDesktopNotifier::TDesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , FBus(bus)
{
    // Registration must happen before an image hint can be marshalled, so it runs for every
    // instance, even one without a connected bus.
    qDBusRegisterMetaType<NotificationImage>();
    if (!FBus.isConnected())
        return;
    // No sender named: asking the bus for the service's owner would be a
    // blocking call, and ids are matched against our own notifications anyway.
    FBus.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(actionInvoked(uint, QString)));
    FBus.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
}

QDBusMessage TDesktopNotifier::notifyCall(const DesktopNotification &notification, const QStringList &actions) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    QVariantMap hints;
    // Ties the notification to the desktop entry named by the application ID.
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(VELNOR_APP_ID));
    if (!notification.image.isNull())
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(toNotificationImage(notification.image)));
    // Argument order follows the Notify signature: application name, replaces-id 0 (always a new
    // notification), icon, summary, escaped body, actions, hints and timeout.
    call << QCoreApplication::applicationName() << uint(0) << notification.iconName << notification.summary
         << notification.body.toHtmlEscaped() << actions << hints << notification.expireTimeoutMs;
    return call;
}

bool TDesktopNotifier::sendAndWait(const DesktopNotification &notification, int timeoutMs)
{
    if (!FBus.isConnected())
        return false;
    // BlockWithGui keeps the event loop running while it waits; an error reply or a timeout counts
    // as not taken.
    const QDBusMessage reply = FBus.call(notifyCall(notification, {}), QDBus::BlockWithGui, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void TDesktopNotifier::send(const DesktopNotification &notification, QObject *context,
                            std::function<void()> onActivated)
{
    if (!FBus.isConnected())
        return;
    // Actions are key and label pairs; only a callback brings the default action, so a
    // notification sent without one offers no action.
    const QStringList actions = onActivated ? QStringList{kDefaultAction, QStringLiteral("Anzeigen")} : QStringList();
    const QDBusMessage call = notifyCall(notification, actions);

    // hasContext tells "no context given" apart from "context given and since destroyed", which
    // the QPointer alone cannot do once it reads null.
    Activation activation{QPointer<QObject>(context), context != nullptr, std::move(onActivated)};
    auto *watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, activation = std::move(activation)] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                // No service, or one that refused: the alarm has its chime
                // and its red clock, so there is nothing to report.
                if (reply.isError())
                    return;
                // Only notifications with a callback are tracked; their entries leave the map
                // through notificationClosed.
                if (activation.run)
                    FActivations.insert(reply.value(), activation);
                Q_EMIT delivered(reply.value());
            });
}

void TDesktopNotifier::actionInvoked(uint id, const QString &action)
{
    if (action != kDefaultAction)
        return;
    const auto it = FActivations.constFind(id);
    if (it == FActivations.constEnd())
        return;
    // Copied out of the hash, so the callback runs on its own copy even if it changes the map.
    const Activation activation = *it;
    // A destroyed context suppresses the callback, but the entry stays until the service reports
    // the notification closed.
    if (activation.hasContext && !activation.context)
        return;
    activation.run();
}

void TDesktopNotifier::notificationClosed(uint id, uint)
{
    // Whatever the reason, a closed notification can no longer be activated; ids that are not in
    // the map change nothing.
    FActivations.remove(id);
}

TDesktopNotifier &desktopNotifier()
{
    if (gReplacement)
        return *gReplacement;
    if (!gSessionNotifier)
        gSessionNotifier = new TDesktopNotifier(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *gSessionNotifier;
}

TDesktopNotifier *setDesktopNotifier(TDesktopNotifier *notifier)
{
    TDesktopNotifier *previous = gReplacement;
    gReplacement = notifier;
    return previous;
}
