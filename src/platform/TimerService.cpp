#include "platform/TimerService.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {

// A timerfd on CLOCK_BOOTTIME, watched by the event loop. Qt's own timers
// count on the monotonic clock, which stands still while the machine is
// suspended: an alarm due during a suspend would ring hours late. The boot
// clock keeps counting, so such an alarm rings right after the resume. A
// wait is relative, so setting the wall clock does not move its end.
class BootClockTimer final : public SingleShotTimer
{
public:
    BootClockTimer(QObject *receiver, std::function<void()> expired)
        : FReceiver(receiver)
        , FExpired(std::move(expired))
    {
    }

    ~BootClockTimer() override
    {
        if (FFd < 0)
            return;
        FNotifier->setEnabled(false);
        // Destroyed from its own expiry handler: the notifier is still
        // inside its signal and must outlive it.
        if (FDelivering)
            FNotifier.release()->deleteLater();
        else
            FNotifier.reset();
        ::close(FFd);
    }

    bool start(quint32 msec) override
    {
        if (!ensureDescriptor())
            return false;
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(msec / 1000);
        when.it_value.tv_nsec = static_cast<long>(msec % 1000) * 1000000L;
        // A zero value would disarm the descriptor; "now" is one nanosecond.
        if (msec == 0)
            when.it_value.tv_nsec = 1;
        FActive = ::timerfd_settime(FFd, 0, &when, nullptr) == 0;
        return FActive;
    }

    void stop() override
    {
        FActive = false;
        if (FFd < 0)
            return;
        // Disarming also clears an expiry not yet read, so nothing stale
        // arrives after a stop.
        const itimerspec disarm{};
        ::timerfd_settime(FFd, 0, &disarm, nullptr);
    }

    bool isActive() const override { return FActive; }

private:
    bool ensureDescriptor()
    {
        if (FFd >= 0)
            return true;
        if (!FReceiver)
            return false;
        FFd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (FFd < 0 && errno == EINVAL) // kernels before 3.15
            FFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (FFd < 0)
            return false;
        FNotifier = std::make_unique<QSocketNotifier>(FFd, QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FReceiver, [this] { readExpiry(); });
        return true;
    }

    void readExpiry()
    {
        // Reading empties the descriptor; unread, it would wake every
        // event loop pass and deliver the expiry again to a handler that
        // pumps events.
        std::uint64_t expirations = 0;
        if (::read(FFd, &expirations, sizeof expirations) != static_cast<ssize_t>(sizeof expirations))
            return;
        if (!FActive)
            return;
        FActive = false;
        FDelivering = true;
        const std::weak_ptr<int> alive = FLife;
        const auto expired = FExpired; // the handler may destroy this object
        expired();
        if (!alive.expired())
            FDelivering = false;
    }

    QPointer<QObject> FReceiver;
    std::function<void()> FExpired;
    int FFd = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
    bool FActive = false;
    bool FDelivering = false;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};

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
