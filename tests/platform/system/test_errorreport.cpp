/*
 * Tests error reporting and colour conversion. messageWithFullStop appends a full stop only when
 * the text lacks one. reportException and runGuarded turn an exception into exactly one error
 * request, which the test::ScriptedAnswerer in scope records. An exception escaping a queued timer
 * callback reaches the same report. The colour test checks that system colours resolve through the
 * application palette while ordinary colours pass through as their own values.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/system/Application.h"
#include "platform/system/ErrorReport.h"
#include "platform/text/Color.h"
#include "platform/text/Exceptions.h"
#include "support/ScriptedAnswerer.h"

#include <QTimer>
#include <QWidget>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

TEST(ErrorReport, AddsFullStopOnlyWhenMissing)
{
    EXPECT_EQ(messageWithFullStop(q("Fehler")), q("Fehler."));
    EXPECT_EQ(messageWithFullStop(q("Fehler.")), q("Fehler."));
    // A closing parenthesis is not a full stop, so one is still appended after it.
    EXPECT_EQ(messageWithFullStop(q("Unbekannte Bilddateierweiterung (.jpe)")),
              q("Unbekannte Bilddateierweiterung (.jpe)."));
}

TEST(ErrorReport, ShowsErrorBoxUnderApplicationTitle)
{
    // Constructed before the report so that the request reportException makes is captured in
    // asked() and can be inspected.
    test::ScriptedAnswerer answers;
    reportException(EConvertError(q("'x' ist kein gültiger Integerwert")));
    ASSERT_EQ(answers.asked().size(), 1);
    const MessageRequest &r = answers.asked().front();
    EXPECT_EQ(r.caption, q("Velnor 1.0"));
    EXPECT_EQ(r.text, q("'x' ist kein gültiger Integerwert."));
    EXPECT_EQ(r.icon, MsgIcon::Error);
    EXPECT_EQ(r.buttons, MsgButtons::Ok);
}

TEST(ErrorReport, ExceptionEscapingEventHandlerReachesReport)
{
    test::ScriptedAnswerer answers;
    QObject context;
    bool ran = false;
    QTimer::singleShot(0, &context, [&] {
        ran = true;
        raiseListIndexError(2);
    });
    // The zero-delay timer fires only once events are processed; ran confirms the throwing lambda
    // actually executed before the report is checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    ASSERT_EQ(answers.texts(), QStringList{q("Listenindex außerhalb des gültigen Bereichs (2).")});
}

TEST(ErrorReport, GuardedHandlerSwallowsAndReports)
{
    test::ScriptedAnswerer answers;
    // The exception is swallowed inside runGuarded, so the test goes on; its text lacks a stop and
    // is reported with one added.
    runGuarded([] { throw std::runtime_error("kaputt"); });
    EXPECT_EQ(answers.texts(), QStringList{q("kaputt.")});
}

TEST(Colors, SystemColoursResolveFromPalette)
{
    // A system colour such as clWindow goes through the palette, here to white, while clSkyBlue is
    // an ordinary colour and comes back as its own value.
    EXPECT_EQ(colorToRGB(clWindow), 0xFFFFFF);
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    EXPECT_EQ(toQColor(clBtnFace), face);
    EXPECT_EQ(colorToRGB(clSkyBlue), clSkyBlue);
    EXPECT_EQ(toQColor(clSkyBlue), QColor(166, 202, 240));
    // colorToHex keeps red in the lowest byte, so 166, 202 and 240 read from the right as A6, CA
    // and F0.
    EXPECT_EQ(colorToHex(clSkyBlue), q("00F0CAA6"));
    EXPECT_EQ(colorToHex(clWindow), q("FF000005"));
    EXPECT_EQ(fromQColor(QColor(255, 0, 0)), clRed);
}

} // namespace
