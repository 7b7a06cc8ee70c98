// A library that loads but does not export "GetResStr".
#include "LifecycleLog.h"

#include <cstdint>

extern "C" __attribute__((visibility("default"))) std::int32_t GetResString(std::int32_t, char16_t *, std::int32_t)
{
    return 0;
}
