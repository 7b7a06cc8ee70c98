#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

// One single-shot wait of the platform, the stand-in for SetTimer and
// KillTimer on a hidden window. Destroying it cancels the wait.
class SingleShotTimer
{
public:
    virtual ~SingleShotTimer() = default;

    // Arms the wait anew for msec milliseconds, replacing one in progress.
    // False when the system refuses (no timer could be had).
    virtual bool start(quint32 msec) = 0;
    // Harmless when nothing is armed.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Hands out single-shot waits; replaceable in tests, so day-long waits
// are fired by hand instead of waited for.
class TimerService
{
public:
    virtual ~TimerService() = default;

    // A wait whose expiry calls `expired` once per arming, on the thread of
    // `receiver` through its event loop; nothing is called once `receiver`
    // is destroyed.
    virtual std::unique_ptr<SingleShotTimer> createTimer(QObject *receiver, std::function<void()> expired) = 0;
};

TimerService &currentTimerService();
// Installs a service (nullptr restores the system's); returns the previous one.
TimerService *setTimerService(TimerService *service);
