/*
 * Pixel-exact tests of TCanvas drawing through a QPainter onto QImages filled with Paper, plus
 * tests of TBitmap. drawn builds a fresh painter and canvas for each drawing, at reads a pixel
 * back as a TColor, and countOf counts exact matches of a colour. The cases check that lines leave
 * out their last point, that a rectangle's outline and fill stop at QRect's right() and bottom(),
 * the two-pixel edge and button colours, stretched copies and reading pixels back, text measuring
 * with & prefixes and word breaks, clipped and opaque text, and change notices from TBitmap.
 */
#include <gtest/gtest.h>

#include "platform/widgets/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {
constexpr TColor Paper = 0x00F0E0D0;
constexpr TColor Ink = 0x00102030;

// RGB32 has no alpha channel, so every pixel read back matches the TColor that was written.
QImage paper(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(toQColor(Paper));
    return image;
}

QImage drawn(int w, int h, const std::function<void(TCanvas &)> &draw)
{
    QImage image = paper(w, h);
    QPainter painter(&image);
    TCanvas canvas(painter);
    draw(canvas);
    return image;
}

TColor at(const QImage &image, int x, int y)
{
    return fromQColor(image.pixelColor(x, y));
}

int countOf(const QImage &image, TColor color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += at(image, x, y) == color;
    return n;
}

// Antialiasing is turned off so that every glyph pixel is exactly the font colour, which the Ink
// counts depend on.
QFont pixelFont()
{
    QFont font = windowFont();
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}
} // namespace

// Each segment draws max(|dx|,|dy|) pixels and leaves its end point to the next segment. Worked
// count: 8 pixels up, 8 right, 8 down, 4 left and 2 on the diagonal make 30, which equals
// 9+8+8+4+1. Only the final point (3,7) is left undrawn.
TEST(Canvas, PolylineLeavesOutOnlyItsLastPoint)
{
    // Up, right, down, then left and diagonally back up: every direction.
    const QImage image = drawn(12, 12, [](TCanvas &c) {
        c.setPenColor(Ink);
        c.Polyline({QPoint(1, 9), QPoint(1, 1), QPoint(9, 1), QPoint(9, 9), QPoint(5, 9), QPoint(3, 7)});
    });
    for (int y = 1; y <= 9; ++y)
        EXPECT_EQ(at(image, 1, y), Ink) << "left column y=" << y;
    for (int x = 1; x <= 9; ++x)
        EXPECT_EQ(at(image, x, 1), Ink) << "top row x=" << x;
    for (int y = 1; y <= 9; ++y)
        EXPECT_EQ(at(image, 9, y), Ink) << "right column y=" << y;
    for (int x = 5; x <= 9; ++x)
        EXPECT_EQ(at(image, x, 9), Ink) << "bottom row x=" << x;
    EXPECT_EQ(at(image, 4, 8), Ink);
    EXPECT_EQ(at(image, 3, 7), Paper) << "the last point stays undrawn";
    EXPECT_EQ(countOf(image, Ink), 9 + 8 + 8 + 4 + 1);
}

TEST(Canvas, SingleLinesLeaveOutTheirEndWhateverTheirDirection)
{
    struct Case
    {
        QPoint from, to, lastDrawn;
    };
    const Case cases[] = {
        {{8, 2}, {2, 2}, {3, 2}}, {{2, 8}, {2, 2}, {2, 3}}, {{8, 8}, {2, 2}, {3, 3}}, {{2, 2}, {8, 5}, {7, 4}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.from.x() << "," << k.from.y() << " -> " << k.to.x() << "," << k.to.y());
        const QImage image = drawn(10, 10, [&](TCanvas &c) {
            c.setPenColor(Ink);
            c.Polyline({k.from, k.to});
        });
        EXPECT_EQ(at(image, k.from.x(), k.from.y()), Ink);
        EXPECT_EQ(at(image, k.lastDrawn.x(), k.lastDrawn.y()), Ink);
        EXPECT_EQ(at(image, k.to.x(), k.to.y()), Paper);
        // Worked example: (2,2) to (8,5) draws max(6,3) = 6 pixels, ending at (7,4) before the end
        // point.
        EXPECT_EQ(countOf(image, Ink), std::max(std::abs(k.to.x() - k.from.x()), std::abs(k.to.y() - k.from.y())));
    }
}

TEST(Canvas, RectangleOutlinesInPenAndFillsInBrushRightAndBottomExclusive)
{
    const QImage image = drawn(10, 10, [](TCanvas &c) {
        c.setPenColor(Ink);
        c.setBrushColor(clWhite);
        // The outline is two rows of 5 and two side pieces of 2, which makes 14 Ink pixels. The
        // inside is 3×2 = 6 white pixels, and nothing is drawn at x=7 or y=7.
        c.Rectangle(QRect(2, 3, 5, 4)); // edges 2..6, 3..6
    });
    EXPECT_EQ(countOf(image, Ink), 2 * 5 + 2 * 2);
    EXPECT_EQ(countOf(image, clWhite), 3 * 2);
    EXPECT_EQ(at(image, 6, 6), Ink);
    EXPECT_EQ(at(image, 7, 6), Paper);
    EXPECT_EQ(at(image, 6, 7), Paper);

    const QImage clear = drawn(10, 10, [](TCanvas &c) {
        c.setPenColor(Ink);
        c.setBrushColor(clWhite);
        c.setBrushClear(true);
        c.Rectangle(QRect(2, 3, 5, 4));
    });
    EXPECT_EQ(countOf(clear, clWhite), 0) << "a clear brush leaves the interior alone";
}

TEST(Canvas, EdgesAreTwoPixelRingsInTheSystemColours)
{
    struct Case
    {
        bool raised;
        TColor outerLight, outerDark, innerLight, innerDark;
    };
    const Case cases[] = {
        {true, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow},
        {false, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.raised ? "raised" : "sunken");
        // On the 10×8 rect, the outer light colour covers the top row up to x=8 and the left
        // column down to y=6. The outer dark colour takes the right column and the bottom row,
        // including the corners (9,0) and (0,7). The inner ring repeats this one pixel further in.
        // The sunken case uses other colours for each ring. System colours are compared through
        // colorToRGB.
        const QImage image = drawn(10, 8, [&](TCanvas &c) { c.DrawEdge(QRect(0, 0, 10, 8), k.raised); });
        EXPECT_EQ(at(image, 0, 0), colorToRGB(k.outerLight));
        EXPECT_EQ(at(image, 8, 0), colorToRGB(k.outerLight));
        EXPECT_EQ(at(image, 0, 6), colorToRGB(k.outerLight));
        EXPECT_EQ(at(image, 9, 0), colorToRGB(k.outerDark));
        EXPECT_EQ(at(image, 0, 7), colorToRGB(k.outerDark));
        EXPECT_EQ(at(image, 9, 7), colorToRGB(k.outerDark));
        EXPECT_EQ(at(image, 1, 1), colorToRGB(k.innerLight));
        EXPECT_EQ(at(image, 7, 1), colorToRGB(k.innerLight));
        EXPECT_EQ(at(image, 8, 1), colorToRGB(k.innerDark));
        EXPECT_EQ(at(image, 1, 6), colorToRGB(k.innerDark));
        EXPECT_EQ(at(image, 2, 2), Paper) << "the middle is left alone";
    }
}

TEST(Canvas, ButtonFaceFillsTheMiddleInButtonFace)
{
    const QImage up = drawn(12, 10, [](TCanvas &c) { c.DrawButtonFace(QRect(0, 0, 12, 10), false); });
    const QImage down = drawn(12, 10, [](TCanvas &c) { c.DrawButtonFace(QRect(0, 0, 12, 10), true); });
    EXPECT_EQ(at(up, 5, 5), colorToRGB(clBtnFace));
    EXPECT_EQ(at(down, 5, 5), colorToRGB(clBtnFace));
    // Not pressed, the bottom-right corner is the dark shadow; pressed, the top-left corner is the
    // button shadow.
    EXPECT_EQ(at(up, 11, 9), colorToRGB(cl3DDkShadow));
    EXPECT_EQ(at(down, 0, 0), colorToRGB(clBtnShadow));
}

TEST(Canvas, PixelReadsBackFromAnImageAndStretchCopyScales)
{
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixelColor(0, 0, toQColor(clRed));
    source.setPixelColor(1, 0, toQColor(clBlue));
    QImage image = paper(8, 2);
    QPainter painter(&image);
    TCanvas canvas(painter);
    // The 2×1 source is stretched onto 6×2, so each source pixel covers 3×2 target pixels: red at
    // x 0..2, blue at x 3..5. Column 6 is not touched, and Pixel returns clNone outside the image.
    canvas.CopyRect(QRect(0, 0, 6, 2), source, QRect(0, 0, 2, 1));
    EXPECT_EQ(canvas.Pixel(0, 0), clRed);
    EXPECT_EQ(canvas.Pixel(2, 1), clRed);
    EXPECT_EQ(canvas.Pixel(3, 0), clBlue);
    EXPECT_EQ(canvas.Pixel(5, 1), clBlue);
    EXPECT_EQ(canvas.Pixel(6, 0), Paper);
    EXPECT_EQ(canvas.Pixel(8, 0), clNone) << "outside the image";
}

TEST(Canvas, AmpersandsAreNotMeasuredAndWordWrapBreaksAtTheWidth)
{
    QImage image = paper(10, 10);
    QPainter painter(&image);
    TCanvas canvas(painter);
    canvas.setFont(pixelFont());
    const QRect wide(0, 0, 1000, 100);
    // A single & marks an accelerator and is not measured; && measures like one &. With tfNoPrefix
    // both ampersands are measured, and on a wide rect the word break changes nothing.
    EXPECT_EQ(canvas.TextExtent(QStringLiteral("&Ende"), wide, 0).width(),
              canvas.TextExtent(QStringLiteral("Ende"), wide, 0).width());
    EXPECT_EQ(canvas.TextExtent(QStringLiteral("a&&b"), wide, 0).width(),
              canvas.TextExtent(QStringLiteral("a&b"), wide, TCanvas::tfNoPrefix).width());
    EXPECT_EQ(canvas.TextExtent(QStringLiteral("a&&b"), wide, TCanvas::tfNoPrefix).width(),
              canvas.TextExtent(QStringLiteral("a&&b"), wide, TCanvas::tfNoPrefix | TCanvas::tfWordBreak).width());

    const int line = canvas.TextExtent(QStringLiteral("Ende"), wide, 0).height();
    const QRect oneLine = canvas.TextExtent(QStringLiteral("Ende gut"), wide, TCanvas::tfWordBreak);
    // The rect is one pixel narrower than the line, which forces a break, and the result keeps the
    // rect's top-left corner.
    const QRect narrow = canvas.TextExtent(QStringLiteral("Ende gut"), QRect(5, 6, oneLine.width() - 1, 100),
                                           TCanvas::tfWordBreak);
    EXPECT_EQ(oneLine.height(), line);
    EXPECT_EQ(narrow.topLeft(), QPoint(5, 6));
    EXPECT_GT(narrow.height(), line) << "the second word goes to a new line";
    EXPECT_LT(narrow.width(), oneLine.width());

    // CR LF, CR and LF each start a new line. The block is as wide as its wider line, Ende.
    for (const char *breaks : {"Ende\r\ngut", "Ende\rgut", "Ende\ngut"}) {
        SCOPED_TRACE(breaks);
        const QRect block = canvas.TextExtent(QString::fromLatin1(breaks), wide, 0);
        EXPECT_EQ(block.height(), narrow.height());
        EXPECT_EQ(block.width(), canvas.TextExtent(QStringLiteral("Ende"), wide, 0).width());
    }
}

TEST(Canvas, DrawTextIsClippedAndUnderlinesTheAccelerator)
{
    const auto render = [](const QString &text, const QRect &rect) {
        return drawn(80, 30, [&](TCanvas &c) {
            c.setFont(pixelFont());
            c.setFontColor(Ink);
            c.setBrushClear(true);
            c.DrawText(text, rect, 0);
        });
    };
    const QImage plain = render(QStringLiteral("Hx"), QRect(2, 2, 70, 25));
    const QImage marked = render(QStringLiteral("&Hx"), QRect(2, 2, 70, 25));
    EXPECT_GT(countOf(plain, Ink), 0);
    EXPECT_GT(countOf(marked, Ink), countOf(plain, Ink)) << "the underline adds ink";

    // With the rect at x 2..5, nothing may be drawn from x=6 onward.
    const QImage clipped = render(QStringLiteral("Hx"), QRect(2, 2, 4, 25));
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 6; x < clipped.width(); ++x)
            ASSERT_EQ(at(clipped, x, y), Paper) << x << "," << y;

    const QImage opaque = drawn(80, 30, [](TCanvas &c) {
        c.setFont(pixelFont());
        c.setBrushColor(clWhite);
        c.DrawText(QStringLiteral("Hx"), QRect(2, 2, 70, 25), 0);
    });
    // With a solid brush, the background is filled behind the text only, not across the whole
    // rect.
    EXPECT_EQ(at(opaque, 2, 2), clWhite) << "a solid brush is the text's background";
    EXPECT_EQ(at(opaque, 70, 2), Paper) << "only behind the text";
}

TEST(Canvas, TextRectStillFillsAndDrawsOneLine)
{
    const QImage image = drawn(60, 30, [](TCanvas &c) {
        c.setFont(pixelFont());
        c.setBrushColor(clWhite);
        c.setFontColor(Ink);
        c.TextRect(QRect(0, 0, 50, 25), 2, 2, QStringLiteral("Hx"));
    });
    // TextRect fills the whole 50×25 rect, ending at (49,24), and draws the text inside it at
    // offset 2,2.
    EXPECT_EQ(at(image, 49, 24), clWhite);
    EXPECT_EQ(at(image, 50, 24), Paper);
    EXPECT_GT(countOf(image, Ink), 0);
}

TEST(Bitmap, NotifiesEveryChangeAndKeepsExactPixels)
{
    TBitmap bitmap;
    int changes = 0;
    // Clear on an empty bitmap sends no notice. Assign, SetPixel, Modify and assigning an empty
    // image each send exactly one, which gives the counts 1, 3 and 4. An RGB888 picture still
    // reads back with exact pixels.
    bitmap.SetOnChange([&] { ++changes; });
    EXPECT_TRUE(bitmap.Empty());
    bitmap.Clear();
    EXPECT_EQ(changes, 0) << "emptying an empty bitmap changes nothing";

    QImage picture(3, 2, QImage::Format_RGB888);
    picture.fill(toQColor(Ink));
    bitmap.Assign(picture);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Pixel(2, 1), Ink);

    picture.fill(Qt::white);
    EXPECT_EQ(bitmap.Pixel(0, 0), Ink) << "the bitmap holds its own copy";

    bitmap.SetPixel(1, 1, clRed);
    bitmap.Modify([](QImage &image) { image.setPixelColor(0, 0, toQColor(clBlue)); });
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(bitmap.Pixel(1, 1), clRed);
    EXPECT_EQ(bitmap.Pixel(0, 0), clBlue);

    bitmap.Assign(QImage());
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(changes, 4);
}
