#pragma once

// Notes lines carry German numbers and dates; a test that reads or writes
// them holds one of these and leaves the settings as it found them.
#include "platform/text/DateTime.h"

namespace test {

class GermanFormat
{
public:
    GermanFormat()
        : FSaved(FormatSettings())
    {
        FormatSettings() = TFormatSettings::german();
    }
    ~GermanFormat() { FormatSettings() = FSaved; }
    GermanFormat(const GermanFormat &) = delete;
    GermanFormat &operator=(const GermanFormat &) = delete;

private:
    TFormatSettings FSaved;
};

} // namespace test
