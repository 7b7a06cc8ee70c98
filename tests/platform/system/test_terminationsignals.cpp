// A termination signal must reach the program while its thread is busy
// with thousands of queued events, not after them.
#include <gtest/gtest.h>

#include "platform/system/TerminationSignals.h"

#include <QCoreApplication>
#include <QEvent>

#include <csignal>

namespace {

class EventCounter : public QObject
{
public:
    int delivered = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++delivered;
        return true;
    }
};

TEST(TerminationSignals, ArriveBeforeTheEventsAlreadyQueued)
{
    constexpr int kQueued = 5000;
    EventCounter counter;
    TerminationSignals termination;
    int deliveredAtSignal = -1;
    QObject::connect(&termination, &TerminationSignals::received, &counter, [&](int number) {
        EXPECT_EQ(number, SIGTERM);
        deliveredAtSignal = counter.delivered;
    });
    for (int i = 0; i < kQueued; ++i)
        QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    EXPECT_FALSE(TerminationSignals::arrived());
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_TRUE(TerminationSignals::arrived());
    // Only the queued events, no look at the pipe's notifier in between.
    QCoreApplication::sendPostedEvents(&counter, QEvent::User);
    EXPECT_EQ(counter.delivered, kQueued);
    EXPECT_EQ(deliveredAtSignal, 0);
}

TEST(TerminationSignals, ArrivedHoldsOnlyWhileTheyAreWatched)
{
    {
        TerminationSignals termination;
        ASSERT_EQ(::raise(SIGHUP), 0);
        EXPECT_TRUE(TerminationSignals::arrived());
        QCoreApplication::processEvents();
        EXPECT_TRUE(TerminationSignals::arrived()) << "the program is ending for good";
    }
    EXPECT_FALSE(TerminationSignals::arrived());
}

} // namespace
