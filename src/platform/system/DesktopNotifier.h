#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// A message for the desktop's notification service.
struct DesktopNotification
{
    QString summary;
    QString body; // plain text; the sender escapes what a server could read as markup
    QString iconName = QStringLiteral(VELNOR_APP_ID); // the icon installed with the desktop entry
    QImage image;                                // sent along when set, for a program that is not installed
    int expireTimeoutMs = -1;                    // -1: the service decides, 0: until the user closes it
};

// Sends desktop notifications (org.freedesktop.Notifications on the session
// bus) without ever waiting for the service: the call goes out
// asynchronously, and without a bus or a service nothing happens at all.
class TDesktopNotifier : public QObject
{
    Q_OBJECT
public:
    explicit TDesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    // onActivated runs when the user activates the notification, as long as
    // `context` lives (any time, when there is no context).
    void send(const DesktopNotification &notification, QObject *context = nullptr,
              std::function<void()> onActivated = {});

    // For the last word before the program ends: waits (with the event loop
    // running) until the service has taken it or timeoutMs has passed, since
    // a message still queued would go with the connection. True when taken.
    bool sendAndWait(const DesktopNotification &notification, int timeoutMs);

    static const QString Service;
    static const QString Path;
    static const QString Interface;

Q_SIGNALS:
    // The service accepted a notification and gave it this id.
    void delivered(uint id);

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    QDBusMessage notifyCall(const DesktopNotification &notification, const QStringList &actions) const;

    struct Activation
    {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> run;
    };
    QDBusConnection FBus;
    QHash<uint, Activation> FActivations;
};

// The program's notifier on the session bus, made on first use; tests put
// one on a bus of their own in its place.
TDesktopNotifier &desktopNotifier();
// Returns the previous replacement (nullptr: the session bus's own).
TDesktopNotifier *setDesktopNotifier(TDesktopNotifier *notifier);
