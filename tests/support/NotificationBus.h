#pragma once

#include "platform/system/DesktopNotifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace test {

// A stand-in for the desktop's notification service: records every
// notification and raises the signals a real one sends.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    explicit FakeNotificationService(const QDBusConnection &bus);

    QList<Call> calls;
    // What the service answers: ids count up from here.
    uint nextId = 7;

    // As a user's click on the notification (or on one of its buttons) does.
    void invokeAction(uint id, const QString &action);
    void closeNotification(uint id);

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    QStringList GetCapabilities();

private:
    QDBusConnection FBus;
};

// A session bus of the test's own (dbus-daemon), a notifier on it in place
// of the program's, and the fake service, registered when asked for.
class NotificationBus
{
public:
    NotificationBus();
    ~NotificationBus();

    // False (with why()) when no bus could be started here.
    bool started() const { return FNotifier != nullptr; }
    const QString &why() const { return FWhy; }

    // Takes the service's name; without it the bus has no notification service.
    FakeNotificationService &startService();
    FakeNotificationService *service() const { return FService.get(); }
    TDesktopNotifier &notifier() const { return *FNotifier; }

private:
    QProcess FDaemon;
    QString FWhy;
    QString FClientName;
    QString FServiceName;
    std::unique_ptr<TDesktopNotifier> FNotifier;
    std::unique_ptr<FakeNotificationService> FService;
    TDesktopNotifier *FPrevious = nullptr;
};

} // namespace test
