/*
 * Runs a private D-Bus session daemon for tests, with a fake notification server on it. The
 * constructor starts dbus-daemon and reads its address. It then opens one connection for a
 * TDesktopNotifier, which it installs in place of the current one, and a second connection for the
 * service. On any failure it stops early and leaves the reason in FWhy. startService registers
 * FakeNotificationService on the second connection; the service records each Notify call and can
 * emit the ActionInvoked and NotificationClosed signals. The destructor undoes these steps in
 * reverse order and kills the daemon.
 */
#include "support/NotificationBus.h"

#include <QDBusMessage>

namespace test {

FakeNotificationService::FakeNotificationService(const QDBusConnection &bus)
    : FBus(bus)
{
}

uint FakeNotificationService::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                     const QString &summary, const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int expireTimeout)
{
    calls.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
    // Ids count up from nextId, one per call, whatever replacesId asks for.
    return nextId++;
}

QStringList FakeNotificationService::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
}

void FakeNotificationService::invokeAction(uint id, const QString &action)
{
    QDBusMessage signal = QDBusMessage::createSignal(TDesktopNotifier::Path, TDesktopNotifier::Interface,
                                                     QStringLiteral("ActionInvoked"));
    signal << id << action;
    FBus.send(signal);
}

void FakeNotificationService::closeNotification(uint id)
{
    QDBusMessage signal = QDBusMessage::createSignal(TDesktopNotifier::Path, TDesktopNotifier::Interface,
                                                     QStringLiteral("NotificationClosed"));
    signal << id << uint(2);
    FBus.send(signal);
}

namespace {
int gBusNumber = 0;
}

NotificationBus::NotificationBus()
{
    FDaemon.setProgram(QStringLiteral("dbus-daemon"));
    FDaemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address=1")});
    FDaemon.setProcessChannelMode(QProcess::SeparateChannels);
    FDaemon.start();
    if (!FDaemon.waitForStarted(10000)) {
        FWhy = QStringLiteral("dbus-daemon cannot be started: ") + FDaemon.errorString();
        return;
    }
    // The address is the first line the daemon prints, once it listens.
    QByteArray address;
    // Reads until a whole line has arrived or 20 seconds pass without output.
    while (!address.contains('\n') && FDaemon.waitForReadyRead(20000))
        address += FDaemon.readAllStandardOutput();
    address = address.trimmed();
    if (address.isEmpty()) {
        FWhy = QStringLiteral("dbus-daemon named no address: ") + QString::fromLocal8Bit(FDaemon.readAllStandardError());
        return;
    }
    // Connection names are shared across the process, and reusing a name that is still connected
    // returns the old connection. The counter gives every bus fresh names.
    ++gBusNumber;
    FClientName = QStringLiteral("velnor-test-client-%1").arg(gBusNumber);
    FServiceName = QStringLiteral("velnor-test-service-%1").arg(gBusNumber);
    const QDBusConnection client = QDBusConnection::connectToBus(QString::fromLatin1(address), FClientName);
    if (!client.isConnected()) {
        FWhy = QStringLiteral("no connection to the test's bus: ") + client.lastError().message();
        return;
    }
    FNotifier = std::make_unique<TDesktopNotifier>(client);
    FPrevious = setDesktopNotifier(FNotifier.get());
    // The service's connection is made now, so it is on the bus before any call.
    QDBusConnection::connectToBus(QString::fromLatin1(address), FServiceName);
}

NotificationBus::~NotificationBus()
{
    // Restores the previous notifier only if this bus installed one, which it does only after the
    // client connection succeeded.
    if (FNotifier)
        setDesktopNotifier(FPrevious);
    // The notifier and the service are released before their connections are closed.
    FNotifier.reset();
    FService.reset();
    if (!FClientName.isEmpty()) {
        QDBusConnection::disconnectFromBus(FClientName);
        QDBusConnection::disconnectFromBus(FServiceName);
    }
    if (FDaemon.state() != QProcess::NotRunning) {
        FDaemon.kill();
        FDaemon.waitForFinished(5000);
    }
}

FakeNotificationService &NotificationBus::startService()
{
    // Looks up the connection opened in the constructor under FServiceName.
    QDBusConnection bus(FServiceName);
    FService = std::make_unique<FakeNotificationService>(bus);
    bus.registerObject(TDesktopNotifier::Path, FService.get(), QDBusConnection::ExportAllSlots);
    bus.registerService(TDesktopNotifier::Service);
    return *FService;
}

} // namespace test
