/*
 * Tests CalcTargetInterval, which turns a target TDateTime into a wait kind (Due, Direct, DayStep
 * or Error) and a wait in milliseconds, and TTargetTimer, which arms waits on the timer service,
 * chains one-day steps towards far targets and calls OnTimer with an overflow flag or OnError. The
 * fixtures pin the time zone with ScopedTimeZone and drive test::FakeClock and
 * test::FakeTimerService, so each expiry happens when the test elapses or fires it. The fixture's
 * members are declared before FTimer, so the timer is destroyed first, while the fakes it uses
 * still exist. One last test runs on the real clock and timer service.
 */
#include "timing/TargetTimer.h"

#include "platform/system/Clock.h"
#include "platform/text/Exceptions.h"
#include "support/FakeTiming.h"
#include "support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace {

// One day step in milliseconds: 86,400,000.
constexpr quint32 kDay = 86400000;

// Pins the local time zone for the Qt and C library conversions.
class ScopedTimeZone
{
public:
    // Remembers whether TZ was set and its old value so the destructor can restore or unset it;
    // tzset makes the C library reread TZ each time.
    explicit ScopedTimeZone(const char *zone)
        : FHad(qEnvironmentVariableIsSet("TZ"))
        , FOld(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (FHad)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool FHad;
    QByteArray FOld;
};

QDate dateFrom(const char *text)
{
    // The first 10 characters, "yyyy-MM-dd"; a text in another layout yields an invalid date.
    return QDate::fromString(QString::fromLatin1(text).left(10), Qt::ISODate);
}

QTime timeFrom(const char *text)
{
    // Everything from index 11 on, parsed as "HH:mm:ss.zzz".
    return QTime::fromString(QString::fromLatin1(text).mid(11), QStringLiteral("HH:mm:ss.zzz"));
}

TDateTime at(const char *text)
{
    return encodeDateTime(dateFrom(text), timeFrom(text));
}

struct IntervalCase
{
    const char *name;
    const char *now;    // "yyyy-MM-dd HH:mm:ss.zzz"
    const char *target; // same; nullptr: rawTarget
    double rawTarget;
    int type;
    quint32 wait;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const IntervalCase kIntervalCases[] = {
    {"past_target_is_due", "2024-06-12 12:00:00.000", "2024-06-11 18:00:00.000", 0, TargetInterval::Due, 0},
    {"target_in_current_second_is_due", "2024-06-12 12:00:00.200", "2024-06-12 12:00:00.900", 0,
     TargetInterval::Due, 0},
    {"midnight_today_seen_at_midnight_and_a_bit_is_due", "2024-06-12 00:00:00.300", "2024-06-12 00:00:00.000",
     0, TargetInterval::Due, 0},
    {"five_seconds_ahead_is_direct", "2024-06-12 12:00:00.000", "2024-06-12 12:00:05.000", 0,
     TargetInterval::Direct, 5000},
    {"sub_seconds_of_clock_and_target_are_dropped", "2024-06-12 12:00:00.900", "2024-06-12 12:00:05.100", 0,
     TargetInterval::Direct, 5000},
    {"tomorrow_midnight_from_last_second_is_one_second", "2024-06-12 23:59:59.600", "2024-06-13 00:00:00.000",
     0, TargetInterval::Direct, 1000},
    {"tomorrow_later_than_now_counts_whole_day", "2024-06-12 08:00:00.000", "2024-06-13 09:00:00.000", 0,
     TargetInterval::Direct, 90000000},
    // 2,147,483 s = 24 days 20:31:23, the longest direct wait.
    {"longest_direct_wait", "2024-06-01 00:00:00.000", "2024-06-25 20:31:23.000", 0, TargetInterval::Direct,
     2147483000},
    {"one_second_beyond_longest_wait_is_day_step", "2024-06-01 00:00:00.000", "2024-06-25 20:31:24.000", 0,
     TargetInterval::DayStep, kDay},
    {"sixty_days_is_day_step", "2024-06-01 00:00:00.000", "2024-07-31 00:00:00.000", 0, TargetInterval::DayStep,
     kDay},
    {"last_second_of_9999_is_day_step", "2024-06-01 00:00:00.000", "9999-12-31 23:59:59.000", 0,
     TargetInterval::DayStep, kDay},
    {"before_30_december_1899_is_due", "2024-06-12 12:00:00.000", nullptr, -1.25, TargetInterval::Due, 0},
    // Negative values read as the date type encodes them: -1.25 is
    // 29 December 1899, 06:00, an hour after this clock.
    {"before_1899_seen_from_before_1899", "1899-12-29 05:00:00.000", nullptr, -1.25, TargetInterval::Direct,
     3600000},
    {"not_a_number_is_error", "2024-06-12 12:00:00.000", nullptr, kNaN, TargetInterval::Error, 0},
    {"infinity_is_error", "2024-06-12 12:00:00.000", nullptr, kInf, TargetInterval::Error, 0},
    {"after_year_9999_is_error", "2024-06-12 12:00:00.000", nullptr, 2958466.0, TargetInterval::Error, 0},
    {"before_year_1_is_error", "2024-06-12 12:00:00.000", nullptr, -693594.0, TargetInterval::Error, 0},
};

// Makes gtest print a row by its name rather than as the struct's raw bytes.
void PrintTo(const IntervalCase &c, std::ostream *os)
{
    *os << c.name;
}

class CalcTargetIntervalTest : public ::testing::TestWithParam<IntervalCase>
{
protected:
    // Declared before the clock, so UTC is in force while the clock is set and is still pinned
    // when it goes.
    ScopedTimeZone FZone{"UTC"};
    test::FakeClock FClock;
};

TEST_P(CalcTargetIntervalTest, ComputesKindAndWait)
{
    const IntervalCase &c = GetParam();
    FClock.set(dateFrom(c.now), timeFrom(c.now));
    const TDateTime target = c.target ? at(c.target) : c.rawTarget;
    // Preset to −1, so a call that never sets the kind fails the comparison.
    int type = -1;
    const quint32 wait = CalcTargetInterval(type, target);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(wait, c.wait);
}

// Row names become the test names, so each must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CalcTargetIntervalTest, ::testing::ValuesIn(kIntervalCases),
                         [](const ::testing::TestParamInfo<IntervalCase> &p) { return std::string(p.param.name); });

TEST(CalcTargetIntervalPlain, TargetBuiltByAddingSecondsIsNotCutShortByRounding)
{
    const ScopedTimeZone zone("UTC");
    test::FakeClock clock;
    for (int seconds = 1; seconds <= 60; ++seconds) {
        SCOPED_TRACE(seconds);
        int type = -1;
        // Seconds are added as fractions of a day, which cannot be represented exactly; the wait
        // must still come out as exactly seconds × 1000, not one second less.
        EXPECT_EQ(CalcTargetInterval(type, Now() + seconds / 86400.0), static_cast<quint32>(seconds) * 1000);
        EXPECT_EQ(type, TargetInterval::Direct);
    }
}

TEST(CalcTargetIntervalPlain, DaylightSavingChangeShortensOrLengthensTheRealWait)
{
    // Skipped when the system has no data for this zone.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
        GTEST_SKIP() << "no time zone data";
    const ScopedTimeZone zone("Europe/Berlin");
    test::FakeClock clock;
    struct Row
    {
        const char *now;
        const char *target;
        quint32 wait;
    } rows[] = {
        {"2024-03-30 12:00:00.000", "2024-03-31 12:00:00.000", 23 * 3600000u}, // clocks go forward
        {"2024-10-26 12:00:00.000", "2024-10-27 12:00:00.000", 25 * 3600000u}, // clocks go back
        {"2024-03-31 01:30:00.000", "2024-03-31 03:30:00.000", 3600000u},
        {"2024-06-12 12:00:00.000", "2024-06-13 12:00:00.000", 24 * 3600000u},
    };
    // Targets are local times one calendar day apart, so the real wait is 23 h across the spring
    // change and 25 h across the autumn one. 01:30 to 03:30 on the spring day spans the hour that
    // does not exist, so only one hour really passes.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.target);
        clock.set(dateFrom(row.now), timeFrom(row.now));
        int type = -1;
        EXPECT_EQ(CalcTargetInterval(type, at(row.target)), row.wait);
        EXPECT_EQ(type, TargetInterval::Direct);
    }
}

// What one OnTimer call saw, including the clock at that moment.
struct Fired
{
    QObject *sender;
    bool overflow;
    TDateTime clock;
};

class TargetTimerTest : public ::testing::Test
{
protected:
    TargetTimerTest()
    {
        FClock.set(QDate(2024, 6, 12), QTime(12, 0));
        FTimer.SetOnTimer([this](QObject *sender, bool overflow) { FFired.push_back({sender, overflow, Now()}); });
        FTimer.SetOnError([this](QObject *sender) { FErrors.push_back(sender); });
    }

    // Seconds as a fraction of a day, the unit of TDateTime.
    TDateTime secondsAhead(int seconds) const { return Now() + seconds / 86400.0; }

    ScopedTimeZone FZone{"UTC"};
    test::FakeClock FClock;
    test::FakeTimerService FService;
    test::ScriptedAnswerer FAnswerer;
    TTargetTimer FTimer;
    std::vector<Fired> FFired;
    std::vector<QObject *> FErrors;
};

TEST_F(TargetTimerTest, NewTimerIsIdle)
{
    EXPECT_FALSE(FTimer.Enabled());
    EXPECT_EQ(FTimer.TargetDateTime(), 0.0);
    EXPECT_EQ(FTimer.Tag(), 0);
    EXPECT_EQ(FService.activeCount(), 0);
}

TEST_F(TargetTimerTest, ReachedTargetFiresOverflowBeforeStartTimerReturns)
{
    // A day ago, now, and 0.4 s ahead, which lies in the current second. Each is Due, so OnTimer
    // runs with overflow inside StartTimer and nothing is armed.
    const TDateTime targets[] = {Now() - 1.0, Now(), Now() + 0.4 / 86400.0};
    for (TDateTime target : targets) {
        SCOPED_TRACE(target);
        FFired.clear();
        FTimer.StartTimer(target);
        ASSERT_EQ(FFired.size(), 1u);
        EXPECT_TRUE(FFired[0].overflow);
        EXPECT_EQ(FFired[0].sender, &FTimer);
        EXPECT_FALSE(FTimer.Enabled());
        EXPECT_EQ(FTimer.TargetDateTime(), target);
        EXPECT_EQ(FService.activeCount(), 0);
    }
    EXPECT_TRUE(FService.armed().isEmpty());
}

TEST_F(TargetTimerTest, FiveSecondsAheadIsOneDirectWait)
{
    const TDateTime target = secondsAhead(5);
    FTimer.StartTimer(target);
    EXPECT_TRUE(FFired.empty());
    EXPECT_TRUE(FTimer.Enabled());
    EXPECT_EQ(FService.armed(), QList<quint32>{5000});

    // elapse moves the clock to the end of the wait, so the handler sees the target as its clock.
    ASSERT_TRUE(FService.elapse(FClock));
    ASSERT_EQ(FFired.size(), 1u);
    EXPECT_FALSE(FFired[0].overflow);
    EXPECT_DOUBLE_EQ(FFired[0].clock, target);
    EXPECT_FALSE(FTimer.Enabled());
    EXPECT_EQ(FService.activeCount(), 0);
    // Tag goes back to 0 once the handler returns; during the handler it is 1, as the
    // event-pumping test shows.
    EXPECT_EQ(FTimer.Tag(), 0);
}

TEST_F(TargetTimerTest, LastSecondBeforeMidnightWaitsOneSecond)
{
    FClock.set(QDate(2024, 6, 12), QTime(23, 59, 59, 600));
    FTimer.StartTimer(encodeDateTime(QDate(2024, 6, 13), QTime(0, 0)));
    EXPECT_EQ(FService.armed(), QList<quint32>{1000});
}

TEST_F(TargetTimerTest, FarTargetChainsDayStepsThenOneDirectWait)
{
    // 24 days (2,073,600 s) is the first remainder within one wait.
    const struct
    {
        int days;
        int steps;
    } rows[] = {{30, 6}, {60, 36}};
    // After n day steps, 30 − n and 60 − n days remain. The first remainder within the longest
    // direct wait is 24 days, since 25 days (2,160,000 s) exceed 2,147,483 s, hence 6 and 36
    // steps.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.days);
        FFired.clear();
        // armed() accumulates over both rows, so only the waits armed for this row are compared.
        const qint64 armedBefore = FService.armed().size();
        const TDateTime target = Now() + row.days;
        FTimer.StartTimer(target);
        int expiries = 0;
        while (FService.elapse(FClock))
            ++expiries;

        QList<quint32> expected(row.steps, kDay);
        expected.append(24u * kDay);
        EXPECT_EQ(FService.armed().mid(armedBefore), expected);
        EXPECT_EQ(expiries, row.steps + 1);
        ASSERT_EQ(FFired.size(), 1u);
        EXPECT_FALSE(FFired[0].overflow);
        // A tolerance of 1e-9 days (about 86 µs) allows for summing the steps in floating point.
        EXPECT_NEAR(FFired[0].clock, target, 1e-9);
        EXPECT_FALSE(FTimer.Enabled());
    }
}

TEST_F(TargetTimerTest, ClockSetForwardPastTargetDuringDayStepFiresOverflowAtStepEnd)
{
    FTimer.StartTimer(Now() + 30);
    // The clock jumps past the target while a day step runs; at the step's end the target has
    // passed, so OnTimer gets overflow and nothing more is armed.
    FClock.advance(40LL * kDay);
    EXPECT_TRUE(FFired.empty());
    ASSERT_TRUE(FService.fire());
    ASSERT_EQ(FFired.size(), 1u);
    EXPECT_TRUE(FFired[0].overflow);
    EXPECT_FALSE(FTimer.Enabled());
    EXPECT_EQ(FService.activeCount(), 0);
}

TEST_F(TargetTimerTest, ClockSetBackDuringDayStepKeepsWaiting)
{
    // 26 days exceed the longest direct wait, so a day step is armed. Setting the clock back 5
    // days leaves 31 days at the step's end, which calls for another day step.
    FTimer.StartTimer(Now() + 26);
    FClock.advance(-5LL * kDay);
    ASSERT_TRUE(FService.fire());
    EXPECT_TRUE(FFired.empty());
    EXPECT_TRUE(FTimer.Enabled());
    EXPECT_EQ(FService.activeInterval(), kDay);
}

TEST_F(TargetTimerTest, StopTimerIsHarmlessIdleAndTwice)
{
    FTimer.StopTimer();
    FTimer.StartTimer(secondsAhead(5));
    FTimer.StopTimer();
    FTimer.StopTimer();
    EXPECT_FALSE(FTimer.Enabled());
    EXPECT_EQ(FService.activeCount(), 0);
    EXPECT_FALSE(FService.fire());
    EXPECT_TRUE(FFired.empty());
    EXPECT_TRUE(FErrors.empty());
}

TEST_F(TargetTimerTest, StartTimerDuringWaitReplacesIt)
{
    FTimer.StartTimer(secondsAhead(5));
    const TDateTime second = secondsAhead(10);
    // Restarting cancels the pending wait: one wait is active, of 10 s, and after it ends nothing
    // stale can fire.
    FTimer.StartTimer(second);
    EXPECT_EQ(FService.activeCount(), 1);
    EXPECT_EQ(FService.activeInterval(), 10000u);
    EXPECT_EQ(FTimer.TargetDateTime(), second);

    ASSERT_TRUE(FService.elapse(FClock));
    EXPECT_FALSE(FService.fire());
    ASSERT_EQ(FFired.size(), 1u);
    EXPECT_DOUBLE_EQ(FFired[0].clock, second);
}

TEST_F(TargetTimerTest, DestroyingArmedTimerCancelsItsWait)
{
    int fired = 0;
    auto timer = std::make_unique<TTargetTimer>();
    timer->SetOnTimer([&](QObject *, bool) { ++fired; });
    timer->StartTimer(Now() + 30);
    EXPECT_EQ(FService.activeCount(), 1);
    // Destruction takes the armed wait off the service, so no expiry reaches a deleted timer.
    timer.reset();
    EXPECT_EQ(FService.activeCount(), 0);
    EXPECT_FALSE(FService.fire());
    EXPECT_EQ(fired, 0);
}

TEST_F(TargetTimerTest, HandlerThatPumpsEventsGetsNoSecondExpiry)
{
    int busyMarkSeen = 0;
    // Tag is 1 while the handler runs. An expiry delivered again during the handler, or after it,
    // must not call OnTimer a second time.
    FTimer.SetOnTimer([&](QObject *, bool overflow) {
        FFired.push_back({&FTimer, overflow, Now()});
        busyMarkSeen = FTimer.Tag();
        QCoreApplication::processEvents();
        FService.deliverAgain(); // the expiry arriving a second time
        QCoreApplication::processEvents();
    });
    FTimer.StartTimer(secondsAhead(5));
    ASSERT_TRUE(FService.elapse(FClock));
    EXPECT_EQ(FFired.size(), 1u);
    EXPECT_EQ(busyMarkSeen, 1);
    EXPECT_EQ(FTimer.Tag(), 0);
    FService.deliverAgain();
    EXPECT_EQ(FFired.size(), 1u);
}

TEST_F(TargetTimerTest, WaitRearmedByHandlerThatEndsWhileHandlerRunsFiresAfterIt)
{
    int depth = 0;
    int deepest = 0;
    // The handler rearms and the new wait ends while the handler still runs. depth proves the
    // second call comes after the first has returned rather than nested inside it.
    FTimer.SetOnTimer([&](QObject *, bool overflow) {
        ++depth;
        deepest = std::max(deepest, depth);
        FFired.push_back({&FTimer, overflow, Now()});
        if (FFired.size() == 1) {
            FTimer.StartTimer(secondsAhead(5));
            FService.elapse(FClock); // ends while this handler still pumps
        }
        --depth;
    });
    FTimer.StartTimer(secondsAhead(5));
    ASSERT_TRUE(FService.elapse(FClock));
    ASSERT_EQ(FFired.size(), 2u);
    EXPECT_EQ(deepest, 1);
    EXPECT_FALSE(FFired[1].overflow);
    EXPECT_FALSE(FTimer.Enabled());
}

TEST_F(TargetTimerTest, FailingHandlerIsReportedAndDoesNotSilenceTheTimer)
{
    int calls = 0;
    // An exception from a handler run by an expiry goes to the message answerer with the error's
    // text. Tag is reset and the timer still works.
    FTimer.SetOnTimer([&](QObject *, bool) {
        ++calls;
        if (calls == 1)
            raiseConvertError(QStringLiteral("x"));
    });
    FTimer.StartTimer(secondsAhead(5));
    ASSERT_TRUE(FService.elapse(FClock));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(FAnswerer.texts(), QStringList{QStringLiteral("'x' ist kein gültiger Integerwert.")});
    EXPECT_EQ(FTimer.Tag(), 0);

    FTimer.StartTimer(secondsAhead(5));
    ASSERT_TRUE(FService.elapse(FClock));
    EXPECT_EQ(calls, 2);
}

TEST_F(TargetTimerTest, FailingHandlerAtStartReachesTheCaller)
{
    // A target already passed fires inside StartTimer, so the handler's exception reaches the
    // caller and no message box is shown.
    FTimer.SetOnTimer([](QObject *, bool) { raiseConvertError(QStringLiteral("y")); });
    EXPECT_THROW(FTimer.StartTimer(Now() - 1), EConvertError);
    EXPECT_FALSE(FTimer.Enabled());
    EXPECT_TRUE(FAnswerer.asked().isEmpty());
}

TEST_F(TargetTimerTest, TargetThatCannotBeComputedFiresOnError)
{
    // A NaN target calls OnError, and the earlier 5 s wait is cancelled, not kept.
    FTimer.StartTimer(secondsAhead(5));
    FTimer.StartTimer(kNaN);
    ASSERT_EQ(FErrors.size(), 1u);
    EXPECT_EQ(FErrors[0], &FTimer);
    EXPECT_TRUE(FFired.empty());
    EXPECT_FALSE(FTimer.Enabled());
    EXPECT_EQ(FService.activeCount(), 0);
}

TEST_F(TargetTimerTest, RefusedTimerAtStartRaisesOutOfResources)
{
    // When the service refuses a timer at start, StartTimer throws EOutOfResources with this
    // message.
    FService.setRefusing(true);
    try {
        FTimer.StartTimer(secondsAhead(5));
        FAIL() << "no error raised";
    } catch (const EOutOfResources &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Error: Timer"));
    }
    EXPECT_FALSE(FTimer.Enabled());
    EXPECT_TRUE(FFired.empty());
}

TEST_F(TargetTimerTest, RefusedTimerAfterDayStepIsReportedAndLeavesTimerIdle)
{
    // The refusal happens on the rearm after a day step. There is no caller to throw to, so it is
    // shown as a message box and the timer goes idle.
    FTimer.StartTimer(Now() + 30);
    FService.setRefusing(true);
    ASSERT_TRUE(FService.elapse(FClock));
    EXPECT_EQ(FAnswerer.texts(), QStringList{QStringLiteral("Error: Timer.")});
    EXPECT_FALSE(FTimer.Enabled());
    EXPECT_EQ(FService.activeCount(), 0);
    EXPECT_TRUE(FFired.empty());
    EXPECT_EQ(FTimer.Tag(), 0);
}

TEST_F(TargetTimerTest, HandlerMayDestroyItsTimer)
{
    auto *timer = new TTargetTimer;
    bool fired = false;
    // The handler deletes the sender; the test passes only if the timer uses nothing of itself
    // after the handler returns and leaves no wait armed.
    timer->SetOnTimer([&](QObject *sender, bool) {
        fired = true;
        delete sender;
    });
    timer->StartTimer(secondsAhead(5));
    ASSERT_TRUE(FService.elapse(FClock));
    EXPECT_TRUE(fired);
    EXPECT_EQ(FService.activeCount(), 0);
}

TEST_F(TargetTimerTest, OwnerDestroysTimer)
{
    auto owner = std::make_unique<QObject>();
    // Owned by a QObject parent, so Qt deletes it with the owner; its wait must be cancelled then.
    auto *timer = new TTargetTimer(owner.get());
    timer->StartTimer(secondsAhead(5));
    owner.reset();
    EXPECT_EQ(FService.activeCount(), 0);
}

// The one test on the real clock and timer service: a target about one
// second ahead fires through the event loop.
TEST(TargetTimerRealService, FiresThroughTheEventLoop)
{
    TTargetTimer timer;
    QEventLoop loop;
    std::vector<bool> overflows;
    QDateTime firedAt;
    timer.SetOnTimer([&](QObject *, bool overflow) {
        overflows.push_back(overflow);
        firedAt = QDateTime::currentDateTime();
        // A handler that pumps events must not see the expiry again.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        loop.quit();
    });
    // Quits the loop after 10 s if the timer never fires, so the test cannot hang.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(10000);

    const QDateTime target = QDateTime::currentDateTime().addSecs(1);
    timer.StartTimer(dateTimeFromQt(target));
    ASSERT_TRUE(timer.Enabled());
    loop.exec();
    // Pumping after the loop gives a second expiry its chance to arrive before the counts are
    // checked. Only whole seconds are waited, so firing before the start of the target's second
    // would be too early.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    ASSERT_EQ(overflows.size(), 1u);
    EXPECT_FALSE(overflows[0]);
    EXPECT_FALSE(timer.Enabled());
    // Not before the target's whole second.
    EXPECT_GE(firedAt.toMSecsSinceEpoch(), target.toMSecsSinceEpoch() / 1000 * 1000);
}

} // namespace
