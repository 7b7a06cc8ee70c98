#pragma once

#include "platform/text/DateTime.h"

// The local clock, replaceable in tests so day-long waits need no waiting.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual TDateTime now() const = 0;
};

Clock &currentClock();
// Installs a clock (nullptr restores the system clock); returns the previous one.
Clock *setClock(Clock *clock);

inline TDateTime Now() { return currentClock().now(); }
