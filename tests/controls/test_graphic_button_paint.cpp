/*
 * Renders TGraphicButton and its drawing helpers into QImages and checks the result pixel by
 * pixel. render() fills the image with Unpainted and then calls paintTo with the pressed flag, so
 * any pixel the button skips keeps that colour. Expected results come from per-pixel rules, from
 * glyph pixels placed by expectGlyphAt, or from text drawn directly with QPainter. Glyphs built
 * with uniqueColor give every pixel its own colour, so a match also proves which source pixel
 * landed where. The caption tests use a font without antialiasing so that text pixels are exactly
 * the font colour.
 */
#include <gtest/gtest.h>

#include "controls/GraphicButton.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>

namespace {
constexpr TColor Red = 0x000000E1;
constexpr TColor Magenta = 0x00FF00FF;
constexpr TColor White = 0x00FFFFFF;
constexpr TColor Black = 0x00000000;
constexpr TColor Grey = 0x00808080;
// The render target is filled with this colour, and no test gives it to a button, so finding it
// means nothing was painted there.
constexpr TColor Unpainted = 0x00123456;

// Paints without any window: the button draws its normal or pressed look straight into a fresh
// RGB32 image of its own size.
QImage render(TCustomGraphicButton &button, bool pressed)
{
    QImage image(button.size(), QImage::Format_RGB32);
    image.fill(toQColor(Unpainted));
    QPainter painter(&image);
    button.paintTo(painter, pressed);
    return image;
}

TColor at(const QImage &image, int x, int y)
{
    return fromQColor(image.pixelColor(x, y));
}

QImage picture(int w, int h, const std::function<TColor(int x, int y)> &color)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, toQColor(color(x, y)));
    return image;
}

// A colour of its own for every pixel of a glyph.
TColor uniqueColor(int x, int y)
{
    // Gives a distinct colour while x and y + 1 stay below 256. The fixed 0x40 top byte keeps the
    // result apart from Magenta, White and Black.
    return 0x00400000 | (x << 8) | (y + 1);
}

// The white diagonal cross of the main window's close button, with a
// magenta margin so the top-left pixel is the transparent colour.
bool onCloseCross(int x, int y)
{
    // Covers both diagonals of the square from 1,1 to 10,10: x == y gives one, and x == 11 - y
    // gives the other, for example 1,10 and 10,1.
    return x >= 1 && x <= 10 && y >= 1 && y <= 10 && (x == y || x == 11 - y);
}

QImage closeGlyph()
{
    return picture(12, 12, [](int x, int y) { return onCloseCross(x, y) ? White : Magenta; });
}

// Builds a 22x20 button that is red with a red outline normally, and button face with a white
// outline when pressed.
void makeCloseButton(TGraphicButton &b)
{
    b.resize(22, 20);
    b.SetFrame(true);
    b.SetFrameStyle(fsRectangle);
    b.SetColor(Red);
    b.SetFrameColor(Red);
    b.SetSelectColor(clBtnFace);
    b.SetSelectFrameColor(White);
    b.SetGlyph(closeGlyph());
}

QFont pixelFont()
{
    // With antialiasing off, text pixels are exactly the pen colour, so whole images can be
    // compared for equality.
    QFont font = windowFont();
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Where glyph pixels (those other than the key) land in an image.
void expectGlyphAt(const QImage &image, const QImage &glyph, QPoint origin, TColor key)
{
    // Glyph pixels equal to key are skipped, because a transparent draw leaves the background
    // there. The ASSERT stops at the first mismatch.
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            const TColor g = fromQColor(glyph.pixelColor(x, y));
            if (g != key) {
                ASSERT_EQ(at(image, origin.x() + x, origin.y() + y), g) << "glyph pixel " << x << "," << y;
            }
        }
}
} // namespace

// Checks every pixel in both looks. The one-pixel edge has the outline colour, the cross is white
// and the rest is the face. The 12x12 glyph is centred at (22 - 12) / 2 = 5 and (20 - 12) / 2 = 4.
// Pressing moves it one pixel to 6,5, and its magenta margin shows the face.
TEST(GraphicButtonPaint, CloseButtonInBothLooks)
{
    TGraphicButton button;
    makeCloseButton(button);
    struct Look
    {
        bool pressed;
        TColor face, outline;
        QPoint cross;
    };
    const Look looks[] = {{false, Red, Red, QPoint(5, 4)}, {true, colorToRGB(clBtnFace), White, QPoint(6, 5)}};
    for (const Look &look : looks) {
        SCOPED_TRACE(look.pressed ? "pressed" : "normal");
        const QImage image = render(button, look.pressed);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 22; ++x) {
                const int gx = x - look.cross.x();
                const int gy = y - look.cross.y();
                const bool onCross = onCloseCross(gx, gy);
                const bool onEdge = x == 0 || y == 0 || x == 21 || y == 19;
                const TColor expected = onEdge ? look.outline : onCross ? White : look.face;
                ASSERT_EQ(at(image, x, y), expected) << x << "," << y;
            }
    }
}

// On a 10x8 rectangle, the light colour covers the left column and the top row except its last
// pixel. The shadow colour covers the right column and the bottom row. The inside stays unpainted.
TEST(GraphicButtonPaint, BevelFrameCoverage)
{
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(toQColor(Unpainted));
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        DrawBevelFrame(canvas, QRect(0, 0, 10, 8), clRed, clBlue);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            TColor expected = Unpainted;
            if (x == 0 || (y == 0 && x < 9))
                expected = clRed;
            else if (x == 9 || y == 7)
                expected = clBlue;
            ASSERT_EQ(at(image, x, y), expected) << x << "," << y;
        }
}

// Samples the outer ring and the second ring at the middle of each side. The face is white in both
// looks, so any other colour on the rings comes from the frame style. Per the table, fsComboBox
// and fsUpDown use the system 3D colours rather than BevelLight and BevelShadow, except the
// pressed combo box, which draws both outer sides in BevelShadow.
TEST(GraphicButtonPaint, OutlinesOfTheFrameStyles)
{
    TGraphicButton button;
    button.resize(12, 10);
    button.SetColor(clWhite);
    button.SetSelectColor(clWhite);
    button.SetBevelLight(clRed);
    button.SetBevelShadow(clBlue);
    struct Case
    {
        const char *name;
        TFrameStyle style;
        bool pressed;
        TColor topLeft, bottomRight, innerTopLeft, innerBottomRight;
    };
    const Case cases[] = {
        {"bevel", fsBevel, false, clRed, clBlue, clWhite, clWhite},
        {"bevel_pressed", fsBevel, true, clBlue, clRed, clWhite, clWhite},
        {"double_bevel", fsDoubleBevel, false, clBlue, clRed, clRed, clBlue},
        {"double_bevel_pressed", fsDoubleBevel, true, clBlue, clRed, clBlue, clRed},
        {"combo_box_pressed", fsComboBox, true, clBlue, clBlue, clWhite, clWhite},
        {"combo_box", fsComboBox, false, colorToRGB(cl3DLight), colorToRGB(cl3DDkShadow), colorToRGB(clBtnHighlight),
         colorToRGB(clBtnShadow)},
        {"up_down", fsUpDown, false, colorToRGB(cl3DLight), colorToRGB(cl3DDkShadow), colorToRGB(clBtnHighlight),
         colorToRGB(clBtnShadow)},
        {"up_down_pressed", fsUpDown, true, colorToRGB(clBtnShadow), colorToRGB(clBtnHighlight),
         colorToRGB(cl3DDkShadow), colorToRGB(cl3DLight)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        button.SetFrameStyle(c.style);
        const QImage image = render(button, c.pressed);
        EXPECT_EQ(at(image, 0, 5), c.topLeft);
        EXPECT_EQ(at(image, 5, 0), c.topLeft);
        EXPECT_EQ(at(image, 11, 5), c.bottomRight);
        EXPECT_EQ(at(image, 5, 9), c.bottomRight);
        EXPECT_EQ(at(image, 1, 5), c.innerTopLeft);
        EXPECT_EQ(at(image, 10, 5), c.innerBottomRight);
        EXPECT_EQ(at(image, 5, 5), clWhite);
    }
}

// fsButton paints the face in clBtnFace whatever Color and SelectColor hold, pressed or not.
TEST(GraphicButtonPaint, ButtonStyleIgnoresColorAndSelectColor)
{
    TGraphicButton button;
    button.resize(20, 16);
    button.SetFrameStyle(fsButton);
    button.SetColor(clRed);
    button.SetSelectColor(clBlue);
    for (const bool pressed : {false, true}) {
        const QImage image = render(button, pressed);
        EXPECT_EQ(at(image, 10, 8), colorToRGB(clBtnFace)) << pressed;
    }
}

// For fsXPButton, the corners keep Color and the pixels next to each corner are grey. The outer
// edge between them is black, and the second ring is white at top and left and Shadow at right and
// bottom, swapped when pressed. The face starts with Light.
TEST(GraphicButtonPaint, XPButtonInBothLooks)
{
    constexpr int W = 30;
    constexpr int H = 20;
    // These match the ButtonShadow and ButtonLight defaults that the model test checks.
    constexpr TColor Shadow = 0x0055DFFF;
    constexpr TColor Light = 0x00AAFFFF;
    TGraphicButton button;
    button.resize(W, H);
    button.SetFrameStyle(fsXPButton);
    button.SetColor(0x00204060);
    button.SetSelectColor(clBlue);
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "normal");
        const QImage image = render(button, pressed);
        for (const QPoint p : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(W - 1, H - 1), QPoint(0, H - 1)})
            EXPECT_EQ(at(image, p.x(), p.y()), 0x00204060) << "corner in Color";
        for (const QPoint p : {QPoint(1, 0), QPoint(1, 1), QPoint(0, 1), QPoint(W - 2, 0), QPoint(W - 2, 1),
                               QPoint(W - 1, 1), QPoint(W - 2, H - 1), QPoint(W - 2, H - 2), QPoint(W - 1, H - 2),
                               QPoint(1, H - 1), QPoint(1, H - 2), QPoint(0, H - 2)})
            EXPECT_EQ(at(image, p.x(), p.y()), Grey) << p.x() << "," << p.y();
        const TColor light = pressed ? Shadow : White;
        const TColor dark = pressed ? White : Shadow;
        for (int x = 2; x <= W - 3; ++x) {
            ASSERT_EQ(at(image, x, 0), Black) << x;
            ASSERT_EQ(at(image, x, H - 1), Black) << x;
            ASSERT_EQ(at(image, x, 1), light) << x;
            ASSERT_EQ(at(image, x, H - 2), dark) << x;
        }
        for (int y = 2; y <= H - 3; ++y) {
            ASSERT_EQ(at(image, 0, y), Black) << y;
            ASSERT_EQ(at(image, W - 1, y), Black) << y;
            ASSERT_EQ(at(image, 1, y), light) << y;
            ASSERT_EQ(at(image, W - 2, y), dark) << y;
        }
        EXPECT_EQ(at(image, 2, 2), Light);
        EXPECT_EQ(at(image, W - 3, H - 3), Light);
    }
}

// With ButtonGradient on, the face from row 2 to row 47 is a single colour per row. Its low byte
// stays 0xFF, while the other two bytes never rise from one row to the next.
TEST(GraphicButtonPaint, GradientOfAFiftyPixelButton)
{
    TGraphicButton button;
    button.resize(40, 50);
    button.SetFrameStyle(fsXPButton);
    button.SetButtonGradient(true);
    const QImage image = render(button, false);
    EXPECT_EQ(at(image, 2, 2), 0x00AAFFFF);
    EXPECT_EQ(at(image, 20, 47), 0x0057E0FF) << "one step short of $0055DFFF";
    EXPECT_EQ(at(image, 20, 48), 0x0055DFFF) << "the inner shadow line below the face";
    TColor previous = at(image, 2, 2);
    for (int y = 3; y <= 47; ++y) {
        const TColor row = at(image, 2, y);
        for (int x = 3; x <= 37; ++x)
            ASSERT_EQ(at(image, x, y), row) << "one colour per row, y=" << y;
        EXPECT_EQ(row & 0xFF, 0xFF);
        EXPECT_LE((row >> 8) & 0xFF, (previous >> 8) & 0xFF);
        EXPECT_LE((row >> 16) & 0xFF, (previous >> 16) & 0xFF);
        previous = row;
    }
}

// Columns are grouped into bands of the given width, each band one colour. Splitting 0x30 over
// three bands gives steps of 0x10, so the bands are 0x00, 0x10 and 0x20 and the end colour itself
// is never drawn. Direction 7 matches no direction and leaves row 5 untouched.
TEST(GraphicButtonPaint, FillBandGradientBandsAndDirections)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(toQColor(Unpainted));
    {
        QPainter painter(&image);
        TCanvas canvas(painter);
        FillBandGradient(canvas, QRect(0, 0, 8, 5), 0x00000000, 0x00000030, gdLeftToRight, 3);
        FillBandGradient(canvas, QRect(0, 5, 8, 1), 0x00000000, 0x00FFFFFF, 7, 1);
    }
    // 8 columns in bands of 3: three bands, the last reaching beyond.
    EXPECT_EQ(at(image, 0, 0), 0x00);
    EXPECT_EQ(at(image, 2, 4), 0x00);
    EXPECT_EQ(at(image, 3, 0), 0x10);
    EXPECT_EQ(at(image, 6, 0), 0x20);
    EXPECT_EQ(at(image, 7, 4), 0x20);
    EXPECT_EQ(at(image, 0, 5), Unpainted) << "unknown direction draws nothing";
}

// With NumGlyph 2, the 21-column strip gives its first 11 columns to the enabled image and the
// remaining 10 to the disabled one. Placement uses 21 / 2 = 10, truncated. Drawn transparent, the
// enabled image spans all 11 columns. Drawn opaque, it is squeezed into 10, with column 0 at the
// left and column 10 at the right, and the key colour shows.
TEST(GraphicButtonPaint, StripOfTwoWithAnOddWidth)
{
    // Column c of the strip has its own colour; the top-left pixel is the key.
    const QImage strip = picture(21, 10, [](int x, int y) { return (x == 0 && y == 0) ? Magenta : uniqueColor(x, y); });
    TGraphicButton button;
    button.resize(40, 30);
    button.SetFrame(false);
    button.SetColor(clWhite);
    button.SetNumGlyph(2);
    button.SetGlyph(strip);
    const QPoint origin(15, 10); // ((40 - 10) / 2, (30 - 10) / 2)

    SCOPED_TRACE("enabled, keyed: all 11 columns of the left image");
    QImage image = render(button, false);
    EXPECT_EQ(at(image, origin.x(), origin.y()), clWhite) << "the key stays transparent";
    expectGlyphAt(image, strip.copy(0, 0, 11, 10), origin, Magenta);
    EXPECT_EQ(at(image, origin.x() + 11, origin.y()), clWhite);

    SCOPED_TRACE("enabled, opaque: 11 columns scaled into 10");
    button.SetTransparent(false);
    image = render(button, false);
    EXPECT_EQ(at(image, origin.x(), origin.y() + 1), uniqueColor(0, 1));
    EXPECT_EQ(at(image, origin.x() + 9, origin.y() + 1), uniqueColor(10, 1));
    EXPECT_EQ(at(image, origin.x() + 10, origin.y() + 1), clWhite);
    EXPECT_EQ(at(image, origin.x(), origin.y()), Magenta) << "an opaque copy shows the key colour";

    SCOPED_TRACE("disabled: columns 11 to 20");
    button.setEnabled(false);
    image = render(button, false);
    expectGlyphAt(image, strip.copy(11, 0, 10, 10), origin, Magenta);
    EXPECT_EQ(at(image, origin.x() + 10, origin.y()), clWhite);
}

// Even while disabled with NumGlyph 2, Glyph is drawn whole in the normal look and SelGlyph whole
// in the pressed look, one pixel further on. Neither is cut to one image of a strip.
TEST(GraphicButtonPaint, BothGlyphsAreDrawnWholeWhateverTheState)
{
    const QImage normal = picture(6, 4, [](int x, int y) { return (x == 0 && y == 0) ? Magenta : uniqueColor(x, y); });
    const QImage selected = picture(6, 4, [](int x, int y) { return (x == 0 && y == 0) ? Magenta : uniqueColor(y, x); });
    TGraphicButton button;
    button.resize(20, 20);
    button.SetFrame(false);
    button.SetColor(clWhite);
    button.SetSelectColor(clWhite);
    button.SetNumGlyph(2);
    button.SetGlyph(normal);
    button.SetSelGlyph(selected);
    button.setEnabled(false);
    // Placed by one image of the strip, (20 - 3) / 2, but drawn whole.
    expectGlyphAt(render(button, false), normal, QPoint(8, 8), Magenta);
    expectGlyphAt(render(button, true), selected, QPoint(9, 9), Magenta);
}

// A SelGlyph without a Glyph changes nothing: each look renders exactly like a plain button.
TEST(GraphicButtonPaint, OnlySelGlyphDrawsNoGlyph)
{
    TGraphicButton plain;
    plain.resize(20, 20);
    TGraphicButton selOnly;
    selOnly.resize(20, 20);
    selOnly.SetSelGlyph(picture(8, 8, [](int, int) { return clRed; }));
    for (const bool pressed : {false, true})
        EXPECT_EQ(render(selOnly, pressed), render(plain, pressed)) << pressed;
}

// A 4x4 opaque glyph sits at (20 - 4) / 2 = 8. When pressed, it moves one pixel on both axes only
// if UpDownStyle is on.
TEST(GraphicButtonPaint, PressedOffsetFollowsUpDownStyle)
{
    const QImage glyph = picture(4, 4, [](int x, int y) { return uniqueColor(x, y); });
    for (const bool upDownStyle : {true, false}) {
        SCOPED_TRACE(upDownStyle ? "moves" : "stays");
        TGraphicButton button;
        button.resize(20, 20);
        button.SetTransparent(false);
        button.SetUpDownStyle(upDownStyle);
        button.SetGlyph(glyph);
        const int off = upDownStyle ? 1 : 0;
        expectGlyphAt(render(button, false), glyph, QPoint(8, 8), clNone);
        expectGlyphAt(render(button, true), glyph, QPoint(8 + off, 8 + off), clNone);
    }
}

// With Frame and Transparent off, a glyph larger than the button gets a negative offset and is cut
// at the button's bounds, so pixel x,y shows glyph pixel x + 5, y + 3.
TEST(GraphicButtonPaint, GlyphLargerThanTheButtonIsClipped)
{
    const QImage glyph = picture(20, 16, [](int x, int y) { return uniqueColor(x, y); });
    TGraphicButton button;
    button.resize(10, 10);
    button.SetFrame(false);
    button.SetTransparent(false);
    button.SetGlyph(glyph);
    const QImage image = render(button, false);
    // (10 - 20) / 2 = -5 and (10 - 16) / 2 = -3: the glyph's middle shows.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(at(image, x, y), uniqueColor(x + 5, y + 3)) << x << "," << y;
}

// With Frame off there is no outline, and Color or SelectColor fills the whole button. Back and
// SelBack are each centred by their own size: 4x2 at (20 - 4) / 2 = 8, 9, and 2x2 at 9,9. In the
// pressed look SelBack stays at 9,9 with SelectColor around it.
TEST(GraphicButtonPaint, BackPicturesWhenFrameIsOff)
{
    TGraphicButton button;
    button.resize(20, 20);
    button.SetFrame(false);
    button.SetColor(clWhite);
    button.SetSelectColor(clSilver);
    QImage image = render(button, false);
    EXPECT_EQ(at(image, 0, 0), clWhite) << "no outline without a frame";
    EXPECT_EQ(at(render(button, true), 19, 19), clSilver);

    button.SetBack(picture(4, 2, [](int, int) { return clRed; }));
    button.SetSelBack(picture(2, 2, [](int, int) { return clBlue; }));
    image = render(button, false);
    EXPECT_EQ(at(image, 8, 9), clRed);
    EXPECT_EQ(at(image, 11, 10), clRed);
    EXPECT_EQ(at(image, 7, 9), clWhite);
    image = render(button, true);
    EXPECT_EQ(at(image, 9, 9), clBlue) << "back pictures never move when pressed";
    EXPECT_EQ(at(image, 8, 9), clSilver);
}

// For ltGlyphLeft, the glyph, a gap of 3 and the text span 10 + 3 + 20 = 33. The glyph therefore
// starts at (60 - 33) / 2 = 13 and the text at 13 + 10 + 3 = 26. Vertically each is centred on its
// own: (40 - 8) / 2 = 16 and (40 - 12) / 2 = 14. Without a caption, the glyph is simply centred at
// 25,16.
TEST(GraphicButtonPaint, ButtonLayoutTable)
{
    // 60 x 40 client, glyph 10 x 8, caption 20 wide and 12 high (14 as one line).
    struct Case
    {
        const char *name;
        TLayout layout;
        QPoint glyph, text;
    };
    const Case cases[] = {
        {"left", ltGlyphLeft, QPoint(13, 16), QPoint(26, 14)},
        {"top", ltGlyphTop, QPoint(25, 8), QPoint(20, 19)},
        {"right", ltGlyphRight, QPoint(36, 16), QPoint(13, 14)},
        {"bottom", ltGlyphBottom, QPoint(25, 23), QPoint(20, 8)},
        {"center", ltGlyphCenter, QPoint(25, 16), QPoint(23, 14)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TButtonLayout l = ButtonLayout(c.layout, QSize(60, 40), QSize(10, 8), true, 20, 12, 14);
        EXPECT_EQ(l.glyph, c.glyph);
        EXPECT_EQ(l.text, c.text);
    }
    EXPECT_EQ(ButtonLayout(ltGlyphLeft, QSize(60, 40), QSize(10, 8), false, 20, 12, 14).glyph, QPoint(25, 16));
    // Here 5 - 33 = -28 halves to -14, and 5 - 8 = -3 halves to -1.
    EXPECT_EQ(ButtonLayout(ltGlyphLeft, QSize(5, 5), QSize(10, 8), true, 20, 12, 14).glyph, QPoint(-14, -1))
        << "division truncates towards zero";
}

namespace {
// The reference: the text drawn straight with Qt where the caption should be.
QImage textReference(TGraphicButton &button, const QString &text, QPoint topLeft, TColor color)
{
    // The caller clears the caption first, so this render holds only the background and the text
    // is the one thing drawn by hand.
    QImage image = render(button, false);
    if (text.isEmpty())
        return image;
    QPainter painter(&image);
    painter.setFont(button.font());
    painter.setPen(toQColor(color));
    // The text box runs from topLeft to the button's last pixel and uses the same flags that
    // centred() measures with.
    painter.drawText(QRect(topLeft, QPoint(button.width() - 1, button.height() - 1)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, text);
    return image;
}

// Black pixel-font caption on a white button without a frame.
void makeCaptionButton(TGraphicButton &button, int w, int h)
{
    button.resize(w, h);
    button.setFont(pixelFont());
    button.SetFrame(false);
    button.SetColor(clWhite);
    button.SetFontColor(clBlack);
}

QPoint centred(const TGraphicButton &button, const QString &text)
{
    // Measures the text block with the button's font and the caption flags, then centres it with
    // integer division.
    const QRect block = QFontMetrics(button.font())
                            .boundingRect(QRect(0, 0, button.width(), button.height()),
                                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, text);
    return QPoint((button.width() - block.width()) / 2, (button.height() - block.height()) / 2);
}
} // namespace

// A caption with <X=..> or <Y=..> tags loses its leading tags, <Z=1> included. The tags set the
// text's left or top, and an axis they do not set stays centred. A caption led by <Z=1> alone is
// drawn as stored, and a tag with no text draws nothing.
TEST(GraphicButtonCaption, WithoutPositionTagsTheCaptionIsDrawnAsStored)
{
    TGraphicButton button;
    makeCaptionButton(button, 120, 40);

    struct Case
    {
        const char *caption;
        const char *shown;
        bool tagged;
        QPoint at; // for tagged captions
    };
    const Case cases[] = {
        {"<Z=1>fett", "<Z=1>fett", false, {}},
        {"<Z=1><X=3>fett", "fett", true, QPoint(3, -1)},
        {"<X=4><Y=5>a<<b", "a<<b", true, QPoint(4, 5)},
        {"<X=6>", "", true, QPoint(6, -1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const QString shown = QString::fromUtf8(c.shown);
        button.SetCaption(QString());
        QPoint at = centred(button, shown);
        if (c.tagged) {
            // -1 marks an axis the tags leave centred.
            if (c.at.x() != -1)
                at.setX(c.at.x());
            if (c.at.y() != -1)
                at.setY(c.at.y());
        }
        const QImage expected = textReference(button, shown, at, clBlack);
        button.SetCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(render(button, false), expected);
    }
}

// With no glyph the caption stays put when pressed, and since Color equals SelectColor the two
// looks must match exactly.
TEST(GraphicButtonCaption, CaptionWithoutGlyphDoesNotMoveWhenPressed)
{
    TGraphicButton button;
    makeCaptionButton(button, 60, 30);
    button.SetSelectColor(clWhite);
    button.SetCaption(QStringLiteral("Hi"));
    EXPECT_EQ(render(button, false), render(button, true));
}

// A disabled, framed caption turns its text pixels white and draws a grey copy one pixel up and to
// the left, with grey winning where the two overlap. The outer ring is skipped because the frame
// covers it. Without a frame, the disabled text is plain grey in place.
TEST(GraphicButtonCaption, DisabledFramedCaptionIsEmbossed)
{
    TGraphicButton button;
    button.resize(60, 30);
    button.setFont(pixelFont());
    button.SetFrameStyle(fsRectangle);
    button.SetColor(clSilver);
    button.SetFrameColor(clSilver);
    button.SetFontColor(clBlack);
    button.SetCaption(QStringLiteral("Hi"));
    const QImage enabled = render(button, false);
    button.setEnabled(false);
    const QImage disabled = render(button, false);

    int ink = 0;
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 59; ++x) {
            const bool text = at(enabled, x, y) == clBlack;
            const bool greyOver = at(enabled, x + 1, y + 1) == clBlack;
            const TColor expected = greyOver ? Grey : text ? White : clSilver;
            ASSERT_EQ(at(disabled, x, y), expected) << x << "," << y;
            ink += text;
        }
    // At least some text must have been drawn, otherwise the per-pixel checks would pass on an
    // empty face.
    EXPECT_GT(ink, 10);

    button.SetFrame(false);
    const QImage flat = render(button, false);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(at(flat, x, y), at(enabled, x, y) == clBlack ? Grey : clSilver) << x << "," << y;
}

TEST(GraphicButtonCaption, TaggedCaptionBesideAGlyphIsCutAtTheTextRectangle)
{
    const QString caption = QStringLiteral("<X=120>WWWW");
    TGraphicButton button;
    makeCaptionButton(button, 200, 30);
    button.SetGlyph(picture(4, 4, [](int, int) { return clRed; }));
    button.SetCaption(caption);

    // The layout measures the caption as stored, tag included; the text
    // rectangle keeps the right edge that gives.
    const QFontMetrics metrics(button.font());
    const int measured = metrics.boundingRect(QRect(0, 0, 10000, 100), Qt::AlignLeft | Qt::AlignTop, caption).width();
    // Uses the left-layout arithmetic: centre the glyph, the 3-pixel gap and the text as measured,
    // then add the glyph and gap widths to find where the text rectangle ends.
    const int right = (200 - (4 + measured + 3)) / 2 + 4 + 3 + measured;
    // The test only proves clipping if WWWW starting at 120 really overruns that edge.
    ASSERT_GT(120 + metrics.horizontalAdvance(QStringLiteral("WWWW")), right) << "the text would reach past the edge";

    const QImage image = render(button, false);
    bool inkBefore = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            if (at(image, x, y) != clBlack)
                continue;
            ASSERT_GE(x, 120) << "the text starts at the tag's position";
            ASSERT_LT(x, right) << "and is cut at the rectangle's right edge";
            inkBefore = true;
        }
    EXPECT_TRUE(inkBefore);
}
