#pragma once

#include "platform/text/DateTime.h"
#include "platform/widgets/NotifyEvent.h"

#include <QObject>

#include <functional>
#include <memory>

using TTargetTimerEvent = std::function<void(QObject *Sender, bool Overflow)>;

// Kinds of wait that CalcTargetInterval computes.
namespace TargetInterval {
constexpr int Direct = 0;  // the target is reached when the wait ends
constexpr int DayStep = 1; // too far for one wait: compute again after a day
constexpr int Error = 2;   // the distance cannot be computed
constexpr int Due = 3;     // the target is reached or past

constexpr quint32 DayStepMSecs = 86400000;
// The longest single wait; anything longer proceeds in day steps.
constexpr qint64 LongestWaitMSecs = 2147483647;
} // namespace TargetInterval

// The wait in milliseconds from the local clock to TargetDateTime, counted
// in whole seconds (the sub-second parts of both are dropped), and its kind.
quint32 CalcTargetInterval(int &IntervalType, TDateTime TargetDateTime);

// Fires once when the local clock reaches a date and time. Waits longer
// than one platform timer can hold proceed in day steps, each of which
// reads the clock again. Lives on the user-interface thread.
class TTargetTimer : public QObject
{
    Q_OBJECT
public:
    explicit TTargetTimer(QObject *owner = nullptr);
    ~TTargetTimer() override;

    // Starts a wait for the target, replacing any wait in progress. A target
    // already reached fires OnTimer (Overflow true) before this returns; one
    // that cannot be computed fires OnError.
    void StartTimer(TDateTime TargetDateTime);
    void StopTimer();

    bool Enabled() const { return FEnabled; }
    TDateTime TargetDateTime() const { return FTargetDateTime; }

    const TNotifyEvent &OnError() const { return FOnError; }
    void SetOnError(TNotifyEvent handler) { FOnError = std::move(handler); }
    const TTargetTimerEvent &OnTimer() const { return FOnTimer; }
    void SetOnTimer(TTargetTimerEvent handler) { FOnTimer = std::move(handler); }

    // General-purpose integer; while an expiry is handled it is the busy mark.
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

protected:
    // The expiry handling, called for every expiry of the platform wait.
    virtual void Timer();

private:
    class TMessageWindow;

    void UpdateTimer();
    void WndProc();
    void ApplyInterval();

    std::unique_ptr<TMessageWindow> FWindowHandle;
    quint32 FInterval = 1000;
    bool FEnabled = false;
    TDateTime FTargetDateTime = 0;
    int FIntervalType = TargetInterval::Direct;
    quint32 FIntervalTime = 0;
    TNotifyEvent FOnError;
    TTargetTimerEvent FOnTimer;
    int FTag = 0;
    // An expiry of the armed wait that arrived while the busy mark was set.
    bool FExpiryHeld = false;
};
