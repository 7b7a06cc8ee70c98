/*
 * Tests that a note's alarm, once its time passes, posts one desktop notification through a fake
 * service on a test notification bus. The summary is the note's title, or "Velnor" when the title
 * is empty. The body is the alarm tooltip's date and time, with no expiry and with image data.
 * Invoking the notification's default action raises the note. Without a service, the alarm icon
 * still turns to its fired picture and nothing is delivered or asked. The fixture skips when the
 * bus cannot start. ringAlarm uses the fixed clock and the fake timers from NoteTest.
 */
#include <gtest/gtest.h>

#include "notes/AlarmNotification.h"
#include "notes/IconImage.h"
#include "notes/NoteForm.h"
#include "platform/text/DateTime.h"
#include "NoteFixture.h"
#include "support/NotificationBus.h"
#include "support/ScriptedAnswerer.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using test::FakeNotificationService;

// Counts the times a window is raised.
class RaiseCounter final : public QObject
{
public:
    explicit RaiseCounter(QWidget *window) { window->installEventFilter(this); }
    int raised = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++raised;
        return QObject::eventFilter(watched, event);
    }
};

struct SummaryCase
{
    const char *name;
    const char *title;
    const char *summary;
};

void PrintTo(const SummaryCase &c, std::ostream *os)
{
    *os << c.name;
}

class AlarmNotificationTest : public test::NoteTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns before NoteTest::SetUp, so no note exists. That is why TearDown
        // checks bus.started() before tearing down.
        if (!bus.started())
            GTEST_SKIP() << qPrintable(bus.why());
        NoteTest::SetUp();
    }
    void TearDown() override
    {
        if (bus.started())
            NoteTest::TearDown();
    }

    // Arms the alarm five seconds ahead and lets the time pass.
    void ringAlarm()
    {
        // The fixture's clock stands at 12:00 on that day, so the alarm is due five seconds later.
        note->SetDateTime(encodeDateTime(QDate(2026, 12, 16), QTime(12, 0, 5)));
        note->SetTargetTimer(true);
        ASSERT_TRUE(timers.elapse(clock));
    }

    test::NotificationBus bus;
    test::ScriptedAnswerer answers;
};

class AlarmSummaryTest : public AlarmNotificationTest, public ::testing::WithParamInterface<SummaryCase>
{
};

TEST_P(AlarmSummaryTest, FiredAlarmIsNotifiedAndActivationBringsTheNoteUp)
{
    // Started before the alarm fires, so that the notifier finds a service to send to.
    FakeNotificationService &service = bus.startService();
    note->SetCaption(QString::fromUtf8(GetParam().title));
    note->show();
    // The first argument of the first delivered signal is used later as the notification's id for
    // invokeAction.
    QSignalSpy delivered(&bus.notifier(), &TDesktopNotifier::delivered);
    ringAlarm();
    ASSERT_TRUE(delivered.wait(10000));
    ASSERT_EQ(service.calls.size(), 1);
    EXPECT_EQ(service.calls[0].summary, QString::fromUtf8(GetParam().summary));
    // The date and time exactly as the alarm icon's tooltip shows them.
    EXPECT_EQ(service.calls[0].body, QStringLiteral("16.12.2026 12:00:05"));
    EXPECT_EQ(service.calls[0].body, note->alarmIcon->toolTip());
    // Under the desktop notification spec, a timeout of 0 means the notification does not expire
    // on its own.
    EXPECT_EQ(service.calls[0].expireTimeout, 0);
    EXPECT_TRUE(service.calls[0].hints.contains(QStringLiteral("image-data")));
    // The red clock stays as it was.
    EXPECT_EQ(note->alarmIcon->Picture(), note->clockFiredImage);

    RaiseCounter counter(note.get());
    // "default" is the spec's action for clicking the notification itself.
    service.invokeAction(delivered.first().first().toUInt(), QStringLiteral("default"));
    // The raise arrives asynchronously over the bus, so the test waits for it instead of checking
    // at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.raised > 0; }, 10000));
    EXPECT_TRUE(note->isVisible());
}

const SummaryCase kSummaryCases[] = {
    {"title_is_the_summary", "Zahnarzt um 3", "Zahnarzt um 3"},
    {"untitled_note_is_named_velnor", "", "Velnor"},
};

INSTANTIATE_TEST_SUITE_P(Alarm, AlarmSummaryTest, ::testing::ValuesIn(kSummaryCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(AlarmNotificationTest, WithoutAServiceTheAlarmStillTurnsRedAndNothingIsReported)
{
    // No startService here, so the notifier has no service to reach.
    QSignalSpy delivered(&bus.notifier(), &TDesktopNotifier::delivered);
    ringAlarm();
    // Gives any late delivery or error report time to show up before the counts are checked.
    QTest::qWait(300);
    EXPECT_EQ(note->alarmIcon->Picture(), note->clockFiredImage);
    EXPECT_EQ(delivered.count(), 0);
    EXPECT_TRUE(answers.asked().isEmpty());
}

} // namespace
