#include "platform/system/TimerService.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>

namespace {

class BootClockTimer;

// One timerfd on CLOCK_BOOTTIME, watched by the event loop, shared by every
// wait: it is armed for the nearest end and re-armed as waits come and go.
// Qt's own timers count on the monotonic clock, which stands still while
// the machine is suspended: an alarm due during a suspend would ring hours
// late. The boot clock keeps counting, so such an alarm rings right after
// the resume. A wait is relative to the boot clock, so setting the wall
// clock does not move its end. One descriptor for all: a descriptor per
// wait would run out of descriptors with a thousand alarms.
class BootClock
{
public:
    ~BootClock()
    {
        if (FFd >= 0)
            ::close(FFd);
    }

    bool schedule(BootClockTimer *timer, quint32 msec);
    void cancel(BootClockTimer *timer);

private:
    struct Entry {
        std::int64_t due = 0; // nanoseconds on the clock
        std::uint64_t order = 0;
        bool operator<(const Entry &other) const { return due != other.due ? due < other.due : order < other.order; }
    };

    bool ensureDescriptor();
    std::int64_t now() const;
    void rearm();
    void deliver();

    int FFd = -1;
    clockid_t FClock = CLOCK_BOOTTIME;
    QPointer<QSocketNotifier> FNotifier;
    std::map<Entry, BootClockTimer *> FWaits;
    std::uint64_t FNextOrder = 0;
    friend class BootClockTimer;
};

BootClock &bootClock()
{
    static BootClock clock;
    return clock;
}

class BootClockTimer final : public SingleShotTimer
{
public:
    BootClockTimer(QObject *receiver, std::function<void()> expired)
        : FReceiver(receiver)
        , FExpired(std::move(expired))
    {
    }

    ~BootClockTimer() override { bootClock().cancel(this); }

    bool start(quint32 msec) override
    {
        bootClock().cancel(this);
        if (!FReceiver)
            return false;
        return bootClock().schedule(this, msec);
    }

    void stop() override { bootClock().cancel(this); }

    bool isActive() const override { return FScheduled; }

private:
    friend class BootClock;
    QPointer<QObject> FReceiver;
    std::function<void()> FExpired;
    bool FScheduled = false;
    std::map<BootClock::Entry, BootClockTimer *>::iterator FEntry;
};

bool BootClock::ensureDescriptor()
{
    if (FFd < 0) {
        FFd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (FFd < 0 && errno == EINVAL) { // kernels before 3.15
            FClock = CLOCK_MONOTONIC;
            FFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        }
        if (FFd < 0)
            return false;
    }
    // The notifier goes with the application object; a later one gets a new notifier.
    if (!FNotifier) {
        if (!QCoreApplication::instance())
            return false;
        FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(FNotifier, &QSocketNotifier::activated, FNotifier, [this] { deliver(); });
    }
    return true;
}

std::int64_t BootClock::now() const
{
    timespec ts {};
    ::clock_gettime(FClock, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool BootClock::schedule(BootClockTimer *timer, quint32 msec)
{
    if (!ensureDescriptor())
        return false;
    const Entry entry {now() + std::int64_t(msec) * 1000000, FNextOrder++};
    timer->FEntry = FWaits.emplace(entry, timer).first;
    timer->FScheduled = true;
    if (timer->FEntry == FWaits.begin())
        rearm();
    return true;
}

void BootClock::cancel(BootClockTimer *timer)
{
    if (!timer->FScheduled)
        return;
    const bool wasFirst = timer->FEntry == FWaits.begin();
    FWaits.erase(timer->FEntry);
    timer->FScheduled = false;
    if (wasFirst)
        rearm();
}

void BootClock::rearm()
{
    if (FFd < 0)
        return;
    itimerspec when {};
    if (!FWaits.empty()) {
        // An absolute end: "now" or past fires at once, and zero would disarm.
        const std::int64_t due = std::max<std::int64_t>(FWaits.begin()->first.due, 1);
        when.it_value.tv_sec = static_cast<time_t>(due / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(due % 1000000000);
    }
    ::timerfd_settime(FFd, TFD_TIMER_ABSTIME, &when, nullptr);
}

void BootClock::deliver()
{
    // Reading empties the descriptor; unread, it would wake every event
    // loop pass.
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t got = ::read(FFd, &expirations, sizeof expirations);
    // Only the waits that had ended when this pass began: one armed again by
    // a handler (even for 0 ms) ends in a later pass, through the event loop.
    const std::int64_t passTime = now();
    const std::uint64_t passOrder = FNextOrder;
    for (;;) {
        auto it = FWaits.begin();
        while (it != FWaits.end() && it->first.order >= passOrder && it->first.due <= passTime)
            ++it;
        if (it == FWaits.end() || it->first.due > passTime)
            break;
        BootClockTimer *timer = it->second;
        FWaits.erase(it);
        timer->FScheduled = false;
        if (!timer->FReceiver)
            continue;
        // The handler may destroy the timer, start or stop any wait, or pump
        // events (which may run a nested pass): the list is read afresh.
        const auto expired = timer->FExpired;
        expired();
    }
    rearm();
}

class SystemTimerService final : public TimerService
{
public:
    std::unique_ptr<SingleShotTimer> createTimer(QObject *receiver, std::function<void()> expired) override
    {
        return std::make_unique<BootClockTimer>(receiver, std::move(expired));
    }
};

SystemTimerService gSystemTimerService;
TimerService *gTimerService = nullptr;

} // namespace

TimerService &currentTimerService()
{
    return gTimerService ? *gTimerService : gSystemTimerService;
}

TimerService *setTimerService(TimerService *service)
{
    TimerService *previous = gTimerService;
    gTimerService = service;
    return previous;
}
