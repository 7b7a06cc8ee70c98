#include "timing/TargetTimer.h"

#include "platform/system/Clock.h"
#include "platform/system/ErrorReport.h"
#include "platform/system/TimerService.h"
#include "platform/text/Exceptions.h"

#include <QDateTime>
#include <QPointer>
#include <QScopeGuard>

#include <cmath>
#include <optional>

namespace {

// The dates the date type can name: 1 January 0001 to 31 December 9999.
constexpr double kFirstDay = -693593.0;
constexpr double kDayAfterLast = 2958466.0;
constexpr qint64 kSecsPerDay = 86400;
constexpr qint64 kUnixEpochDay = 25569; // 1 January 1970

// Local wall-clock seconds since 1 January 1970, the sub-second part
// dropped; nothing for a value that names no date.
std::optional<qint64> wallSeconds(TDateTime value)
{
    if (!std::isfinite(value) || value < kFirstDay || value >= kDayAfterLast)
        return std::nullopt;
    const auto day = static_cast<qint64>(std::trunc(value));
    // Decoded to the millisecond first: 12:00:05 is stored as 0.5000578...,
    // which truncated straight to seconds could come out as 12:00:04.
    const qint64 secondOfDay = timeOf(value).msecsSinceStartOfDay() / 1000;
    return (day - kUnixEpochDay) * kSecsPerDay + secondOfDay;
}

int utcOffsetAt(qint64 utcSeconds)
{
    return QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::LocalTime).offsetFromUtc();
}

// The moment a local wall-clock time names. Across a change of daylight
// saving time, equal wall-clock distances are not equal real ones; an
// alarm for 8:00 tomorrow must ring at 8:00 also when the clocks change
// tonight. A time the change skips counts with the offset after it.
qint64 momentOf(qint64 wall)
{
    return wall - utcOffsetAt(wall - utcOffsetAt(wall));
}

} // namespace

quint32 CalcTargetInterval(int &IntervalType, TDateTime TargetDateTime)
{
    qint64 distance = 0;
    try {
        const auto target = wallSeconds(TargetDateTime);
        const auto now = wallSeconds(Now());
        if (!target || !now) {
            IntervalType = TargetInterval::Error;
            return 0;
        }
        distance = momentOf(*target) - momentOf(*now);
    } catch (...) {
        IntervalType = TargetInterval::Error;
        return 0;
    }
    if (distance <= 0) {
        IntervalType = TargetInterval::Due;
        return 0;
    }
    const qint64 wait = distance * 1000;
    if (wait > TargetInterval::LongestWaitMSecs) {
        IntervalType = TargetInterval::DayStep;
        return TargetInterval::DayStepMSecs;
    }
    IntervalType = TargetInterval::Direct;
    return static_cast<quint32>(wait);
}

// Stands in for the hidden window that receives the platform timer's
// messages: the wait's expiry is delivered to it, and through it to WndProc.
class TTargetTimer::TMessageWindow final : public QObject
{
public:
    explicit TMessageWindow(TTargetTimer &owner)
        : FTimer(currentTimerService().createTimer(this, [&owner] { owner.WndProc(); }))
    {
    }

    SingleShotTimer &timer() { return *FTimer; }

private:
    std::unique_ptr<SingleShotTimer> FTimer;
};

TTargetTimer::TTargetTimer(QObject *owner)
    : QObject(owner)
    , FWindowHandle(std::make_unique<TMessageWindow>(*this))
{
}

TTargetTimer::~TTargetTimer()
{
    FEnabled = false;
    UpdateTimer();
    FWindowHandle.reset();
}

void TTargetTimer::StartTimer(TDateTime TargetDateTime)
{
    FTargetDateTime = TargetDateTime;
    ApplyInterval();
}

void TTargetTimer::StopTimer()
{
    FEnabled = false;
    UpdateTimer();
}

void TTargetTimer::ApplyInterval()
{
    FIntervalTime = CalcTargetInterval(FIntervalType, FTargetDateTime);
    switch (FIntervalType) {
    case TargetInterval::Error:
        FEnabled = false;
        UpdateTimer();
        if (FOnError) {
            const auto handler = FOnError; // the handler may replace itself
            handler(this);
        }
        break;
    case TargetInterval::Due:
        FEnabled = false;
        UpdateTimer();
        if (FOnTimer) {
            const auto handler = FOnTimer;
            handler(this, true);
        }
        break;
    default:
        FInterval = FIntervalTime;
        FEnabled = true;
        UpdateTimer();
        break;
    }
}

void TTargetTimer::UpdateTimer()
{
    FExpiryHeld = false;
    SingleShotTimer &timer = FWindowHandle->timer();
    timer.stop();
    if (FInterval != 0 && FEnabled && !timer.start(FInterval)) {
        // Enabled must not claim a wait that nothing will end.
        FEnabled = false;
        raiseOutOfResources(QStringLiteral("Error: Timer"));
    }
}

void TTargetTimer::WndProc()
{
    // A late duplicate of an expiry already handled finds no wait armed;
    // each arming yields at most one expiry.
    if (!FEnabled)
        return;
    const QPointer<TTargetTimer> alive(this);
    runGuarded([this] { Timer(); });
    while (alive && FExpiryHeld && FTag == 0) {
        FExpiryHeld = false;
        if (FEnabled)
            runGuarded([this] { Timer(); });
    }
}

void TTargetTimer::Timer()
{
    if (FTag > 0) {
        // Only a handler that armed the timer again and then pumps events
        // sees this. A single-shot wait does not come back, so its expiry
        // is held and handled once the running handling has ended.
        if (FEnabled)
            FExpiryHeld = true;
        return;
    }
    FTag = 1;
    const QPointer<TTargetTimer> alive(this);
    // Cleared also when the handling fails, so that a failing handler can
    // never silence the timer for good.
    const auto clearBusyMark = qScopeGuard([&] {
        if (alive)
            FTag = 0;
    });

    if (FIntervalType == TargetInterval::DayStep) {
        ApplyInterval();
        return;
    }
    FEnabled = false;
    UpdateTimer();
    if (FOnTimer) {
        const auto handler = FOnTimer;
        handler(this, false);
    }
}
