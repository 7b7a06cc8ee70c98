#pragma once

// A note window on a German desktop at a fixed time, with timers that only
// run when a test lets the time pass.
#include "notes/NoteForm.h"
#include "platform/text/DateTime.h"
#include "support/FakeTiming.h"
#include "support/GermanFormat.h"

#include <gtest/gtest.h>

#include <memory>

namespace test {

class NoteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock.set(QDate(2026, 12, 16), QTime(12, 0));
        note = std::make_unique<TNoteForm>();
    }
    void TearDown() override
    {
        note.reset();
    }

    GermanFormat german;
    FakeClock clock;
    FakeTimerService timers;
    std::unique_ptr<TNoteForm> note;
};

} // namespace test
