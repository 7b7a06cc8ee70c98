/*
 * Tests TDesktopNotifier against a test notification bus: a fake service records each Notify call,
 * hands back an id, and can close a notification or invoke an action on it. deliver sends a
 * notification and waits for the notifier's delivered signal, which carries the id the service
 * gave. The tests check the sent fields, image data, escaping and action list, and they check that
 * an activation runs its handler for the right id, but not after a close, for another action, or
 * once its context is gone. Without a service or without a bus, sending reports nothing and puts
 * nothing to the scripted answerer.
 */
#include <gtest/gtest.h>

#include "platform/system/DesktopNotifier.h"
#include "support/NotificationBus.h"
#include "support/ScriptedAnswerer.h"

#include <QDBusArgument>
#include <QSignalSpy>
#include <QTest>

namespace {

using test::FakeNotificationService;
using test::NotificationBus;

// Builds a notification with only summary and body set; the other fields keep their defaults.
DesktopNotification notification(const QString &summary, const QString &body = QString())
{
    DesktopNotification n;
    n.summary = summary;
    n.body = body;
    return n;
}

class DesktopNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips, rather than fails, when no test bus could be started, giving the bus's reason.
        if (!bus.started())
            GTEST_SKIP() << qPrintable(bus.why());
    }

    // Sends and waits until the service has answered; returns the id it gave.
    uint deliver(const DesktopNotification &notification, QObject *context = nullptr,
                 std::function<void()> onActivated = {})
    {
        // The spy is made before send so that a quick delivered signal is not missed.
        QSignalSpy delivered(&bus.notifier(), &TDesktopNotifier::delivered);
        bus.notifier().send(notification, context, std::move(onActivated));
        // Waits up to 10 seconds and returns 0 on timeout; tests treat 0 as failure through
        // ASSERT_NE or the expected id.
        if (!delivered.wait(10000))
            return 0;
        // The id is the first argument of the first delivered emission.
        return delivered.first().first().toUInt();
    }

    NotificationBus bus;
    test::ScriptedAnswerer answers;
};

TEST_F(DesktopNotifierTest, SendsSummaryBodyIconImageAndTheDefaultAction)
{
    FakeNotificationService &service = bus.startService();
    DesktopNotification n;
    n.summary = QStringLiteral("Zahnarzt");
    n.body = QStringLiteral("24.12.2018 18:30:00");
    n.image = QImage(16, 8, QImage::Format_ARGB32);
    n.image.fill(QColor(10, 20, 30, 40));
    n.expireTimeoutMs = 0;
    // Passing a handler, even an empty one, is what puts the default action into the call; compare
    // the next test, which passes none.
    const uint id = deliver(n, nullptr, [] {});
    EXPECT_EQ(id, 7u);
    ASSERT_EQ(service.calls.size(), 1);
    const auto &call = service.calls[0];
    EXPECT_EQ(call.appName, QStringLiteral("Velnor"));
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.appIcon, QStringLiteral(VELNOR_APP_ID));
    EXPECT_EQ(call.summary, QStringLiteral("Zahnarzt"));
    EXPECT_EQ(call.body, QStringLiteral("24.12.2018 18:30:00"));
    EXPECT_EQ(call.actions, QStringList({QStringLiteral("default"), QStringLiteral("Anzeigen")}));
    EXPECT_EQ(call.expireTimeout, 0);
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral(VELNOR_APP_ID));

    // (iiibiiay): width, height, row stride, alpha, bits, channels, RGBA bytes.
    const QDBusArgument image = call.hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray data;
    image.beginStructure();
    image >> width >> height >> stride >> alpha >> bits >> channels >> data;
    image.endStructure();
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);
    // Stride 64 = 16 pixels x 4 bytes, one byte each of R, G, B and A.
    EXPECT_EQ(stride, 64);
    EXPECT_TRUE(alpha);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(channels, 4);
    // 64 bytes per row x 8 rows = 512 bytes.
    ASSERT_EQ(data.size(), 64 * 8);
    // Straight (not premultiplied) RGBA, as the service expects.
    EXPECT_EQ(QByteArray(data.constData(), 4), QByteArray("\x0a\x14\x1e\x28", 4));
}

TEST_F(DesktopNotifierTest, BodyIsSentAsPlainTextAndNoActionWithoutAHandler)
{
    FakeNotificationService &service = bus.startService();
    DesktopNotification n;
    n.summary = QStringLiteral("A & B");
    n.body = QStringLiteral("Preis < 5 & <b>fett</b>");
    ASSERT_NE(deliver(n), 0u);
    ASSERT_EQ(service.calls.size(), 1);
    // The summary is plain text by definition; the body may be read as markup.
    EXPECT_EQ(service.calls[0].summary, QStringLiteral("A & B"));
    // <, > and & in the body are sent as entities, so a markup-reading service shows the text
    // literally.
    EXPECT_EQ(service.calls[0].body, QStringLiteral("Preis &lt; 5 &amp; &lt;b&gt;fett&lt;/b&gt;"));
    // No handler was given, so no action is offered; no image was set, so there is no image-data
    // hint.
    EXPECT_TRUE(service.calls[0].actions.isEmpty());
    EXPECT_FALSE(service.calls[0].hints.contains(QStringLiteral("image-data")));
}

struct ActivationCase
{
    const char *name;
    // The action name the service invokes; only "default" may run the handler.
    const char *action;
    bool closedFirst;
    bool contextGone;
    bool runs;
};

void PrintTo(const ActivationCase &c, std::ostream *os)
{
    *os << c.name;
}

class ActivationTest : public DesktopNotifierTest, public ::testing::WithParamInterface<ActivationCase>
{
};

TEST_P(ActivationTest, OnlyTheDefaultActionOfAnOpenNotificationWithItsContextRuns)
{
    const ActivationCase &c = GetParam();
    FakeNotificationService &service = bus.startService();
    // Held in a unique_ptr so a case can destroy the context before the activation arrives.
    auto context = std::make_unique<QObject>();
    int runs = 0;
    const uint id = deliver(notification(QStringLiteral("Wecker")), context.get(), [&] { ++runs; });
    ASSERT_NE(id, 0u);
    // A second notification whose activation must never run for the first one's id.
    int otherRuns = 0;
    // Its handler counts separately, so the test catches an activation of the first id that
    // reaches the wrong handler.
    ASSERT_NE(deliver(notification(QStringLiteral("Anderer")), nullptr, [&] { ++otherRuns; }), 0u);
    if (c.closedFirst)
        service.closeNotification(id);
    if (c.contextGone)
        context.reset();
    service.invokeAction(id, QString::fromLatin1(c.action));
    // A marker notification: once it is answered, the signals sent before have arrived.
    ASSERT_NE(deliver(notification(QStringLiteral("Marke"))), 0u);
    // runs is 1 only for the case with the default action, an open notification and a living
    // context.
    EXPECT_EQ(runs, c.runs ? 1 : 0);
    EXPECT_EQ(otherRuns, 0);
}

const ActivationCase kActivationCases[] = {
    {"default_action_runs", "default", false, false, true},
    {"other_action_is_ignored", "snooze", false, false, false},
    {"closed_notification_is_forgotten", "default", true, false, false},
    {"removed_context_is_not_touched", "default", false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Notifier, ActivationTest, ::testing::ValuesIn(kActivationCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(DesktopNotifierTest, WithoutAServiceNothingHappensAndNothingIsReported)
{
    QSignalSpy delivered(&bus.notifier(), &TDesktopNotifier::delivered);
    bool ran = false;
    // No startService call here, so the bus has no notification service to answer.
    bus.notifier().send(notification(QStringLiteral("Wecker"), QStringLiteral("jetzt")), nullptr,
                        [&] { ran = true; });
    // The bus answers "no such service" at once; give it ample time to arrive.
    QTest::qWait(300);
    // With no service nothing is delivered, the handler never runs, and nothing is put to the
    // scripted answerer.
    EXPECT_EQ(delivered.count(), 0);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST(DesktopNotifierNoBus, WithoutABusSendingDoesNothing)
{
    test::ScriptedAnswerer answers;
    // A connection under a name that was never connected, so the notifier has no bus at all.
    TDesktopNotifier notifier(QDBusConnection(QStringLiteral("velnor-test-never-connected")));
    QSignalSpy delivered(&notifier, &TDesktopNotifier::delivered);
    notifier.send(notification(QStringLiteral("Wecker")), nullptr, [] {});
    // A short wait lets any queued signal arrive before the counts are checked.
    QTest::qWait(50);
    EXPECT_EQ(delivered.count(), 0);
    EXPECT_TRUE(answers.asked().isEmpty());
}

} // namespace
