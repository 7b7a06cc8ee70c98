/*
 * Checks the timer service from platform/TimerService.h through currentTimerService. It covers an
 * expiry that arrives once and only from the event loop, a timer armed again after it ended,
 * stopped and replaced waits, a receiver destroyed while its wait is armed, a handler that
 * destroys its own timer, and installing and removing another service with setTimerService.
 * pumpUntil drives the Qt event loop with a 10 s guard, and pumpAFewTimes flushes anything left
 * over so that stray extra deliveries are caught. Each fixture timer counts its expiries in
 * FExpiries.
 */
#include "platform/TimerService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>

#include <functional>

namespace {

// Waits of 0 ms end at once; the deadline only guards against a hang.
bool pumpUntil(const std::function<bool()> &done)
{
    // Each pass blocks for at most 50 ms. Because done() is checked again at the end, a timeout
    // gives false and the ASSERT fails instead of hanging.
    QDeadlineTimer guard(10000);
    while (!done() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

void pumpAFewTimes()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class SystemTimerServiceTest : public ::testing::Test
{
protected:
    std::unique_ptr<SingleShotTimer> makeTimer(QObject *receiver)
    {
        // The handler adds one to FExpiries for each expiry and captures this, so every timer must
        // be destroyed before the fixture.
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
    // After its single expiry the timer is no longer active, and a later start arms it again.
    EXPECT_FALSE(timer->isActive());
    pumpAFewTimes();
    EXPECT_EQ(FExpiries, 1);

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
    // The start while armed replaces the 0 ms wait, so the wait that was already due never fires.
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
    // The receiver goes away while the wait is armed, and its expiry must then be dropped.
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

TEST(TimerServiceSeam, InstalledServiceIsUsedUntilRemoved)
{
    class Refusing final : public TimerService
    {
    public:
        std::unique_ptr<SingleShotTimer> createTimer(QObject *, std::function<void()>) override { return nullptr; }
    } refusing;
    TimerService &system = currentTimerService();
    // The first set returns nullptr because no service was installed; setting nullptr returns the
    // installed one and restores the system service.
    EXPECT_EQ(setTimerService(&refusing), nullptr);
    EXPECT_EQ(&currentTimerService(), &refusing);
    EXPECT_EQ(setTimerService(nullptr), &refusing);
    EXPECT_EQ(&currentTimerService(), &system);
}

} // namespace
