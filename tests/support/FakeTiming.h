#pragma once

#include "platform/system/Clock.h"
#include "platform/system/TimerService.h"

#include <QList>

namespace test {

// A local clock that moves only when told. Installs itself while it lives.
class FakeClock final : public Clock
{
public:
    FakeClock();
    ~FakeClock() override;

    TDateTime now() const override;
    void set(const QDate &date, const QTime &time);
    void advance(qint64 msecs);

private:
    qint64 FMSecs = 0; // local wall-clock milliseconds since 30 December 1899
    Clock *FPrevious = nullptr;
};

// Single-shot waits that end only when a test fires them. Installs itself
// while it lives and records every wait armed.
class FakeTimerService final : public TimerService
{
public:
    FakeTimerService();
    ~FakeTimerService() override;

    std::unique_ptr<SingleShotTimer> createTimer(QObject *receiver, std::function<void()> expired) override;

    // Makes start() fail, as a system out of timers would.
    void setRefusing(bool refusing) { FRefusing = refusing; }

    // Every wait armed so far, in order, in milliseconds.
    const QList<quint32> &armed() const { return FArmed; }
    int activeCount() const;
    // The interval of the one armed wait; 0 when none is armed.
    quint32 activeInterval() const;

    // Ends the one armed wait now and delivers its expiry; false when none
    // is armed.
    bool fire();
    // Moves the clock on by the armed wait, then ends it.
    bool elapse(FakeClock &clock);
    // Delivers the expiry last fired once more, as a late duplicate.
    bool deliverAgain();

private:
    class FakeTimer;
    friend class FakeTimer;

    FakeTimer *activeTimer() const;
    void deliver(FakeTimer *timer);

    QList<FakeTimer *> FTimers;
    QList<quint32> FArmed;
    FakeTimer *FLastFired = nullptr;
    bool FRefusing = false;
    TimerService *FPrevious = nullptr;
};

} // namespace test
