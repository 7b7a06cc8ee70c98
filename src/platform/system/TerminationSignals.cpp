/*
 * Turns SIGTERM, SIGHUP and SIGINT into the received signal: the handler writes the signal number
 * as one byte into a socket pair and raises two flags, and deliver drains the read end. Three
 * paths reach deliver: a socket notifier on the read end, an event filter on every Qt event, and a
 * native filter on every window-system event. gUnread lets both filters skip the read cheaply;
 * gArrived stays set for arrived() until the object is destroyed. The socket pair is made once per
 * process and kept, so a later instance reuses it.
 */
#include "platform/system/TerminationSignals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Index 1 is written by the handler, index 0 read by deliver; the pair stays open for the life of
// the process.
int gPipe[2] = {-1, -1};
volatile std::sig_atomic_t gArrived = 0;
volatile std::sig_atomic_t gUnread = 0;

void onSignal(int number)
{
    // The signal numbers handled here all fit in one byte, so the number arrives unchanged on the
    // read side.
    const unsigned char byte = static_cast<unsigned char>(number);
    gArrived = 1;
    gUnread = 1;
    // Only async-signal-safe calls here; a full pipe just drops the byte.
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
}
} // namespace

class TerminationSignals::NativeEvents : public QAbstractNativeEventFilter
{
public:
    explicit NativeEvents(TerminationSignals &owner)
        : FOwner(owner)
    {
    }
    bool nativeEventFilter(const QByteArray &, void *, qintptr *) override
    {
        // Only a flag is read here, so the check costs almost nothing on each native event.
        if (gUnread)
            FOwner.deliver();
        return false;
    }

private:
    TerminationSignals &FOwner;
};

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // Non-blocking ends keep the handler from ever waiting and let deliver stop once the pair is
    // empty; if the pair cannot be made, no handler is installed and the signals keep their
    // default action.
    if (gPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0)
        return;
    FNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { deliver(); });
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        // Qt works through a backlog of window-system events without
        // delivering any Qt event in between.
        FNativeEvents = std::make_unique<NativeEvents>(*this);
        app->installNativeEventFilter(FNativeEvents.get());
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by one of these signals resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(number, &action, nullptr);
    gArrived = 0;
}

bool TerminationSignals::arrived()
{
    return gArrived != 0;
}

bool TerminationSignals::eventFilter(QObject *watched, QEvent *event)
{
    if (gUnread)
        deliver();
    return QObject::eventFilter(watched, event);
}

void TerminationSignals::deliver()
{
    // Cleared before reading, so a signal that lands during the loop either has its byte read here
    // or leaves the flag set for the next check.
    gUnread = 0;
    unsigned char byte = 0;
    while (::read(gPipe[0], &byte, 1) == 1)
        Q_EMIT received(byte);
}
