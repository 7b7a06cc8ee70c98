/*
 * Tests the system timer service returned by currentTimerService. Each timer is made for a
 * receiver object and a handler, is armed with start, can be cancelled with stop, and hands its
 * expiry to the handler only from the Qt event loop. pumpUntil and pumpAFewTimes run that loop,
 * and the fixture counts expiries in FExpiries. The cases cover a single delivery, stopped and
 * replaced waits, a destroyed receiver, a handler that destroys or re-arms its own timer, and
 * thousands of waits under a lowered descriptor limit. A last case swaps in another service
 * through setTimerService.
 */
#include "platform/system/TimerService.h"
#include "support/DescriptorLimit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QObject>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Waits of 0 ms end at once; the deadline only guards against a hang.
bool pumpUntil(const std::function<bool()> &done)
{
    // The loop waits at most 50 ms per pass until done holds or 10 s have passed. The final call
    // to done() decides the result, so a hang becomes a false return and a failed ASSERT rather
    // than a test that never ends.
    QDeadlineTimer guard(10000);
    while (!done() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// Runs five passes that do not wait, so any second or late delivery that was still queued shows up
// in the counts checked afterwards.
void pumpAFewTimes()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class SystemTimerServiceTest : public ::testing::Test
{
protected:
    // Every expiry of a timer made here adds one to FExpiries. The lambda captures this, so each
    // timer must die before the fixture does; the locals in each test body meet that rule.
    std::unique_ptr<SingleShotTimer> makeTimer(QObject *receiver)
    {
        return currentTimerService().createTimer(receiver, [this] { ++FExpiries; });
    }

    QObject FReceiver;
    int FExpiries = 0;
};

TEST_F(SystemTimerServiceTest, ExpiryIsDeliveredOnceThroughTheEventLoop)
{
    auto timer = makeTimer(&FReceiver);
    ASSERT_TRUE(timer->start(0));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(FExpiries, 0); // never from inside start
    ASSERT_TRUE(pumpUntil([&] { return FExpiries > 0; }));
    // A timer is single-shot: once it has expired it is no longer active.
    EXPECT_FALSE(timer->isActive());
    pumpAFewTimes();
    EXPECT_EQ(FExpiries, 1);

    // The same timer can be armed again after it has ended, and it then delivers exactly one more
    // expiry.
    ASSERT_TRUE(timer->start(0));
    ASSERT_TRUE(pumpUntil([&] { return FExpiries > 1; }));
    pumpAFewTimes();
    EXPECT_EQ(FExpiries, 2);
}

TEST_F(SystemTimerServiceTest, StoppedOrReplacedWaitDeliversNothing)
{
    auto timer = makeTimer(&FReceiver);
    timer->stop(); // nothing armed yet
    ASSERT_TRUE(timer->start(0));
    timer->stop();
    EXPECT_FALSE(timer->isActive());
    pumpAFewTimes();
    EXPECT_EQ(FExpiries, 0);

    ASSERT_TRUE(timer->start(0));
    // The second start replaces the 0 ms wait that is still armed, so nothing expires even though
    // the first wait was already due.
    ASSERT_TRUE(timer->start(2147483647)); // the longest wait, replacing the first
    EXPECT_TRUE(timer->isActive());
    pumpAFewTimes();
    EXPECT_EQ(FExpiries, 0);
}

TEST_F(SystemTimerServiceTest, NothingReachesADestroyedReceiver)
{
    auto receiver = std::make_unique<QObject>();
    auto timer = makeTimer(receiver.get());
    ASSERT_TRUE(timer->start(0));
    // The receiver is destroyed while its wait is still armed, and the expiry must then be dropped
    // instead of reaching the handler.
    receiver.reset();
    pumpAFewTimes();
    EXPECT_EQ(FExpiries, 0);
}

TEST_F(SystemTimerServiceTest, HandlerMayDestroyItsTimer)
{
    std::unique_ptr<SingleShotTimer> timer;
    bool fired = false;
    timer = currentTimerService().createTimer(&FReceiver, [&] {
        fired = true;
        timer.reset();
    });
    ASSERT_TRUE(timer->start(0));
    ASSERT_TRUE(pumpUntil([&] { return fired; }));
    EXPECT_FALSE(timer);
    pumpAFewTimes();
}

// Counts this process's open descriptors by listing /proc/self/fd, so the test needs Linux. The
// System filter makes entries for pipes, sockets and the like count as well.
int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

using test::DescriptorLimit;

TEST_F(SystemTimerServiceTest, ThousandsOfWaitsShareOneDescriptorAndEndInTheirOrder)
{
    std::vector<int> ended;
    std::vector<std::unique_ptr<SingleShotTimer>> timers;
    const int before = openDescriptors();
    // Only 24 descriptors above the current count are allowed. If each of the 3000 waits needed a
    // descriptor of its own, start would run out long before the loop ends.
    const DescriptorLimit limit(static_cast<rlim_t>(before + 24));
    ASSERT_TRUE(limit.applied());
    constexpr int kWaits = 3000;
    for (int i = 0; i < kWaits; ++i) {
        timers.push_back(currentTimerService().createTimer(&FReceiver, [&ended, i] { ended.push_back(i); }));
        // The first five end soon, the last started first; the rest wait for hours.
        const quint32 msec = i < 5 ? static_cast<quint32>(4 - i) * 30 : 3600000 + static_cast<quint32>(i);
        // Worked delays: i=0 waits 120 ms, 1 waits 90, 2 waits 60, 3 waits 30 and 4 waits 0, while
        // i=5 waits 3600005 ms. The expected end order is therefore 4, 3, 2, 1, 0.
        ASSERT_TRUE(timers.back()->start(msec)) << "wait " << i << " refused";
    }
    // All the waits together may add at most two descriptors.
    EXPECT_LE(openDescriptors(), before + 2);
    // A stopped wait among them ends nothing.
    timers[2]->stop();
    // Four of the five short waits can end, because wait 2 was stopped.
    ASSERT_TRUE(pumpUntil([&] { return ended.size() >= 4; }));
    pumpAFewTimes();
    // The waits end shortest first, and the stopped wait 2 is missing from the list.
    EXPECT_EQ(ended, (std::vector<int>{4, 3, 1, 0}));
    // Wait 5 still has more than an hour to go, while wait 0, the longest of the short ones, is
    // over.
    EXPECT_TRUE(timers[5]->isActive());
    EXPECT_FALSE(timers[0]->isActive());
}

TEST_F(SystemTimerServiceTest, AWaitArmedAgainByItsHandlerEndsInALaterPass)
{
    std::unique_ptr<SingleShotTimer> timer;
    int ends = 0;
    bool insideHandler = false;
    bool nested = false;
    // Arming the timer again from inside its handler must not call the handler recursively. nested
    // records any call made while insideHandler is still true. The three ends are the first start
    // plus two re-arms.
    timer = currentTimerService().createTimer(&FReceiver, [&] {
        nested = nested || insideHandler;
        insideHandler = true;
        if (++ends < 3)
            timer->start(0);
        insideHandler = false;
    });
    ASSERT_TRUE(timer->start(0));
    ASSERT_TRUE(pumpUntil([&] { return ends >= 3; }));
    pumpAFewTimes();
    EXPECT_EQ(ends, 3);
    EXPECT_FALSE(nested);
}

// setTimerService returns the service that was installed before, or nullptr if none was. Passing
// nullptr removes the installed one, and currentTimerService then falls back to the system service
// again. Refusing is used only to check which service is current.
TEST(TimerServiceSeam, InstalledServiceIsUsedUntilRemoved)
{
    class Refusing final : public TimerService
    {
    public:
        std::unique_ptr<SingleShotTimer> createTimer(QObject *, std::function<void()>) override { return nullptr; }
    } refusing;
    TimerService &system = currentTimerService();
    EXPECT_EQ(setTimerService(&refusing), nullptr);
    EXPECT_EQ(&currentTimerService(), &refusing);
    EXPECT_EQ(setTimerService(nullptr), &refusing);
    EXPECT_EQ(&currentTimerService(), &system);
}

} // namespace
