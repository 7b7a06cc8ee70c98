/*
 * Routes Now() through a replaceable clock: setClock installs one or clears it with nullptr, and
 * currentClock then falls back to the system's local time.
 */
#include "platform/system/Clock.h"

namespace {
class SystemClock final : public Clock
{
public:
    TDateTime now() const override { return dateTimeFromQt(QDateTime::currentDateTime()); }
};

SystemClock gSystemClock;
Clock *gClock = nullptr;
} // namespace

Clock &currentClock()
{
    return gClock ? *gClock : gSystemClock;
}

Clock *setClock(Clock *clock)
{
    Clock *previous = gClock;
    gClock = clock;
    return previous;
}
