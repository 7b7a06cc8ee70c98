/*
 * Provides a clock and a timer service for tests that replace the real ones while they live. Each
 * constructor installs its object through setClock or setTimerService, and each destructor puts
 * back the one it replaced, so instances must be destroyed in reverse order of creation. FakeClock
 * keeps local milliseconds since kEpoch and converts them only in now(). Every FakeTimer registers
 * with its service, which arms and records waits but ends them only when a test calls fire, elapse
 * or deliverAgain.
 */
#include "support/FakeTiming.h"

#include <QObject>
#include <QPointer>

namespace test {

namespace {
constexpr qint64 kMSecsPerDay = 86400000;
const QDate kEpoch(1899, 12, 30);
} // namespace

FakeClock::FakeClock()
    : FPrevious(setClock(this))
{
    set(QDate(2024, 6, 12), QTime(12, 0));
}

FakeClock::~FakeClock()
{
    setClock(FPrevious);
}

TDateTime FakeClock::now() const
{
    qint64 day = FMSecs / kMSecsPerDay;
    qint64 msOfDay = FMSecs % kMSecsPerDay;
    // Integer division rounds toward zero, so -1 ms would give day 0 and -1 ms of day. Shifting it
    // gives day -1 at 86399999 ms, the last millisecond of the day before.
    if (msOfDay < 0) {
        --day;
        msOfDay += kMSecsPerDay;
    }
    return encodeDateTime(kEpoch.addDays(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay)));
}

void FakeClock::set(const QDate &date, const QTime &time)
{
    FMSecs = kEpoch.daysTo(date) * kMSecsPerDay + time.msecsSinceStartOfDay();
}

void FakeClock::advance(qint64 msecs)
{
    FMSecs += msecs;
}

class FakeTimerService::FakeTimer final : public SingleShotTimer
{
public:
    FakeTimer(FakeTimerService &service, QObject *receiver, std::function<void()> expired)
        : FService(service)
        , FReceiver(receiver)
        , FExpired(std::move(expired))
    {
        FService.FTimers.append(this);
    }

    ~FakeTimer() override
    {
        FService.FTimers.removeOne(this);
        if (FService.FLastFired == this)
            FService.FLastFired = nullptr;
    }

    bool start(quint32 msec) override
    {
        // While refusing, start leaves the timer inactive and adds nothing to the armed list.
        FActive = !FService.FRefusing;
        if (FActive) {
            FInterval = msec;
            FService.FArmed.append(msec);
        }
        return FActive;
    }

    void stop() override { FActive = false; }
    bool isActive() const override { return FActive; }

    quint32 FInterval = 0;
    bool FActive = false;
    FakeTimerService &FService;
    QPointer<QObject> FReceiver;
    std::function<void()> FExpired;
};

FakeTimerService::FakeTimerService()
    : FPrevious(setTimerService(this))
{
}

FakeTimerService::~FakeTimerService()
{
    setTimerService(FPrevious);
}

std::unique_ptr<SingleShotTimer> FakeTimerService::createTimer(QObject *receiver, std::function<void()> expired)
{
    return std::make_unique<FakeTimer>(*this, receiver, std::move(expired));
}

int FakeTimerService::activeCount() const
{
    int count = 0;
    for (const FakeTimer *timer : FTimers)
        count += timer->FActive ? 1 : 0;
    return count;
}

FakeTimerService::FakeTimer *FakeTimerService::activeTimer() const
{
    // Returns the first active timer in creation order; the single-wait helpers assume at most one
    // is active.
    for (FakeTimer *timer : FTimers)
        if (timer->FActive)
            return timer;
    return nullptr;
}

quint32 FakeTimerService::activeInterval() const
{
    const FakeTimer *timer = activeTimer();
    return timer ? timer->FInterval : 0;
}

void FakeTimerService::deliver(FakeTimer *timer)
{
    FLastFired = timer;
    // When the receiver is gone, the expiry is dropped but the timer still counts as last fired.
    if (!timer->FReceiver)
        return;
    const auto expired = timer->FExpired; // the receiver may destroy the timer
    expired();
}

bool FakeTimerService::fire()
{
    FakeTimer *timer = activeTimer();
    if (!timer)
        return false;
    // The timer is cleared before delivery so the callback can restart it and leave it active.
    timer->FActive = false;
    deliver(timer);
    return true;
}

bool FakeTimerService::elapse(FakeClock &clock)
{
    const FakeTimer *timer = activeTimer();
    if (!timer)
        return false;
    // The clock moves first, so the callback already sees the later time.
    clock.advance(timer->FInterval);
    return fire();
}

bool FakeTimerService::deliverAgain()
{
    if (!FLastFired)
        return false;
    deliver(FLastFired);
    return true;
}

} // namespace test
