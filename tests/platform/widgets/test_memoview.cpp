/*
 * Checks that TMemoView draws a note's text exactly as a read-only, wrapping QPlainTextEdit with a
 * one-pixel plain box frame does, given the same font, palette, text and size. Each parameterized
 * case renders both widgets off screen and compares the two images pixel by pixel, where an empty
 * message means a match. The cases cover word wrapping, breaks inside overlong words, blank lines,
 * tabs and no-break spaces, every line-break form, clipping, right-to-left text and a tiny box.
 * One more test checks that setText keeps its string unchanged and that new text changes the
 * picture.
 */
#include <gtest/gtest.h>

#include "platform/widgets/Canvas.h"
#include "platform/widgets/MemoView.h"

#include <QImage>
#include <QPlainTextEdit>

#include <string>

namespace {

// The note's text as a read-only, wrapping text edit in a one-pixel box
// shows it: the picture the memo view must match pixel for pixel.
QImage textEditPicture(const QString &text, QSize size, const QPalette &palette)
{
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // With both scroll bars off, the reference shows no bar and an overlong text is simply cut, as
    // the TallerThanTheBoxIsCut case expects.
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setFrameStyle(QFrame::Box | QFrame::Plain);
    edit.setLineWidth(1);
    edit.setFont(windowFont());
    edit.setPalette(palette);
    edit.setPlainText(text);
    edit.resize(size);
    // grab renders the widget into a pixmap without it ever being shown.
    return edit.grab().toImage();
}

QImage memoPicture(const QString &text, QSize size, const QPalette &palette)
{
    // Same font, palette, text and size as the reference, so only the drawing itself can differ.
    TMemoView view;
    view.setFont(windowFont());
    view.setPalette(palette);
    view.setText(text);
    view.resize(size);
    return view.grab().toImage();
}

// Returns an empty string for images of equal size with identical pixels; otherwise it names the
// size mismatch or the first differing pixel, scanning row by row from the left, so mismatches at
// (3,0) and (0,1) report "3,0".
std::string firstDifference(const QImage &expected, const QImage &actual)
{
    // Checked first so the pixel loop never reads outside the smaller image.
    if (expected.size() != actual.size())
        return "sizes differ";
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expected.pixel(x, y) != actual.pixel(x, y))
                return "first difference at " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

struct MemoCase
{
    const char *name;
    QString text;
    QSize size;
};

class MemoViewLooksLikeTheTextEdit : public ::testing::TestWithParam<MemoCase>
{
};

TEST_P(MemoViewLooksLikeTheTextEdit, PixelForPixel)
{
    QPalette palette;
    // Both widgets get the same custom base and text colours, so a widget that ignored the palette
    // would show up as a pixel difference.
    palette.setColor(QPalette::Base, QColor(0xFF, 0xEE, 0x99));
    palette.setColor(QPalette::Text, QColor(0x10, 0x20, 0x80));
    const MemoCase &c = GetParam();
    const QImage expected = textEditPicture(c.text, c.size, palette);
    const QImage actual = memoPicture(c.text, c.size, palette);
    // Comparing with an empty string makes a failure print where the pictures part instead of a
    // bare false.
    EXPECT_EQ(firstDifference(expected, actual), "");
}

const QString kLong = QStringLiteral("Ein langer Absatz, der in einer schmalen Notiz mehrmals umbrechen muss, "
                                     "damit jede Zeile an einer Wortgrenze endet und nichts verloren geht.");

INSTANTIATE_TEST_SUITE_P(
    Texts, MemoViewLooksLikeTheTextEdit,
    ::testing::Values(
        MemoCase{"ThreeLines", QStringLiteral("Notiz Nummer 7\nzweite Zeile\ndritte Zeile"), QSize(505, 295)},
        MemoCase{"Empty", QString(), QSize(329, 175)},
        MemoCase{"WrapsAtWords", kLong, QSize(180, 200)},
        MemoCase{"WrapsInsideAWordTooLongForALine", QString(60, QLatin1Char('W')), QSize(150, 120)},
        MemoCase{"EmptyLinesAndTrailingBreak", QStringLiteral("oben\n\n\nunten\n"), QSize(200, 160)},
        MemoCase{"TabsAndNoBreakSpaces", QStringLiteral("a\tb\t\tc\nx\u00A0y\u00A0z"), QSize(300, 80)},
        MemoCase{"EveryKindOfLineBreak", QStringLiteral("eins\r\nzwei\rdrei\u2029vier\u2028fünf"), QSize(200, 160)},
        MemoCase{"TallerThanTheBoxIsCut", kLong + QLatin1Char('\n') + kLong + QLatin1Char('\n') + kLong,
                 QSize(160, 90)},
        MemoCase{"RightToLeftAndMixed", QStringLiteral("שלום עולם\nمرحبا بالعالم 123\nÄrger über Öl"),
                 QSize(250, 100)},
        MemoCase{"TinyBox", QStringLiteral("Text"), QSize(6, 6)}),
    [](const ::testing::TestParamInfo<MemoCase> &param) { return std::string(param.param.name); });

// "a\r\nb" must come back from text() with its \r\n intact, and a different text must produce a
// different grabbed picture.
TEST(MemoView, KeepsTheTextAsGivenAndRepaintsWhenItChanges)
{
    TMemoView view;
    view.setFont(windowFont());
    view.resize(200, 100);
    view.setText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(view.text(), QStringLiteral("a\r\nb"));
    const QImage before = view.grab().toImage();
    view.setText(QStringLiteral("anders"));
    EXPECT_NE(view.grab().toImage(), before);
}

} // namespace
