// Drawing of TCustomGraphicButton: layout, background, glyph, caption and
// outline, each pixel drawn anew on every call.

#include "controls/CaptionMarkup.h"
#include "controls/GraphicButton.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr int Gap = 3; // between glyph and caption
constexpr TColor White = 0x00FFFFFF;
constexpr TColor Black = 0x00000000;
constexpr TColor Grey = 0x00808080;

// A rectangle by its edges, right and bottom exclusive.
QRect edges(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive, unlike QRect::right(). For example, edges(2, 2, 48, 18) is
    // QRect(2, 2, 46, 16), whose right() is 47.
    return QRect(left, top, right - left, bottom - top);
}

// Leaves the brush at color, so later fills in the same routine need their own colour.
void fill(TCanvas &canvas, const QRect &rect, TColor color)
{
    canvas.setBrushColor(color);
    canvas.FillRect(rect);
}
} // namespace

// With ltGlyphLeft, client 50x20, glyph 16x16 and text 20x13, total is 39. The glyph goes to (5,
// 2) and the text to (5+16+3, 3) = (24, 3). Integer division truncates towards zero, so a negative
// surplus of -3 gives -1.
TButtonLayout ButtonLayout(TLayout layout, QSize client, QSize glyphSize, bool withCaption, int textWidth,
                           int textHeight, int lineWidth)
{
    const int CW = client.width();
    const int CH = client.height();
    const int GW = glyphSize.width();
    const int GH = glyphSize.height();
    const int TW = textWidth;
    const int TH = textHeight;
    TButtonLayout r;
    // Without a caption the layout choice plays no part.
    if (!withCaption) {
        r.glyph = QPoint((CW - GW) / 2, (CH - GH) / 2);
        return r;
    }
    switch (layout) {
    case ltGlyphLeft: {
        const int total = GW + TW + Gap;
        r.glyph = QPoint((CW - total) / 2, (CH - GH) / 2);
        r.text = QPoint(r.glyph.x() + GW + Gap, (CH - TH) / 2);
        break;
    }
    case ltGlyphTop: {
        const int total = GH + TH + Gap;
        r.glyph = QPoint((CW - GW) / 2, (CH - total) / 2);
        r.text = QPoint((CW - TW) / 2, r.glyph.y() + GH + Gap);
        break;
    }
    case ltGlyphRight: {
        const int total = GW + TW + Gap;
        r.text = QPoint((CW - total) / 2, (CH - TH) / 2);
        r.glyph = QPoint(r.text.x() + TW + Gap, (CH - GH) / 2);
        break;
    }
    case ltGlyphBottom: {
        const int total = GH + TH + Gap;
        r.text = QPoint((CW - TW) / 2, (CH - total) / 2);
        r.glyph = QPoint((CW - GW) / 2, r.text.y() + TH + Gap);
        break;
    }
    // Glyph and text are each centred on their own and overlap. The text uses the first line's
    // width (lineWidth), not the block width TW.
    case ltGlyphCenter:
        r.glyph = QPoint((CW - GW) / 2, (CH - GH) / 2);
        r.text = QPoint(CW / 2 - lineWidth / 2, CH / 2 - TH / 2);
        break;
    }
    return r;
}

// QRect::right() and bottom() are the last pixels inside, so for rect() of a 50x20 widget the
// right and bottom lines lie on x=49 and y=19.
void DrawBevelFrame(TCanvas &canvas, const QRect &rect, TColor a, TColor b)
{
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right();
    const int bottom = rect.bottom();
    canvas.setPenColor(a);
    canvas.Polyline({QPoint(l, bottom), QPoint(l, t), QPoint(r, t)});
    canvas.setPenColor(b);
    canvas.Polyline({QPoint(r, t), QPoint(r, bottom), QPoint(l, bottom)});
}

void FillBandGradient(TCanvas &canvas, const QRect &rect, TColor from, TColor to, int direction, int band)
{
    if ((direction != gdTopToBottom && direction != gdLeftToRight) || band < 1)
        return;
    // The count of bands is extent/band rounded up, and at least 1. With extent 10 and band 4 that
    // is 3 bands at offsets 0, 4 and 8. The last one is drawn full thickness, reaching offset 12.
    // An empty rect still gets one band.
    const int extent = std::abs(direction == gdTopToBottom ? rect.height() : rect.width());
    const int count = std::max(extent / band + (extent % band != 0 ? 1 : 0), 1);
    double value[3];
    double step[3];
    int channel[3];
    for (int c = 0; c < 3; ++c) {
        const int s = (static_cast<std::uint32_t>(from) >> (8 * c)) & 0xFF;
        const int e = (static_cast<std::uint32_t>(to) >> (8 * c)) & 0xFF;
        value[c] = s;
        channel[c] = s;
        // Each step is the channel distance divided by count. The last band therefore gets from +
        // (count-1)*step, one step short of to.
        step[c] = static_cast<double>(e - s) / count;
    }
    for (int i = 0; i < count; ++i) {
        const TColor color = channel[0] | (channel[1] << 8) | (channel[2] << 16);
        canvas.setPenColor(color);
        canvas.setBrushColor(color);
        if (direction == gdTopToBottom)
            canvas.Rectangle(QRect(rect.left(), rect.top() + i * band, rect.width(), band));
        else
            canvas.Rectangle(QRect(rect.left() + i * band, rect.top(), band, rect.height()));
        // value keeps the unrounded sum and channel the rounded one, so rounding errors do not
        // pile up across bands.
        for (int c = 0; c < 3; ++c) {
            value[c] += step[c];
            channel[c] = static_cast<int>(std::nearbyint(value[c])); // halves to even
        }
    }
}

namespace {
void drawKeyed(TCanvas &canvas, QImage buffer, int x, int y, QRgb key)
{
    if (buffer.isNull())
        return;
    // In ARGB32 every pixel is one QRgb, compared whole with key, alpha included. The key is taken
    // from pixel(), which returns it in that same form.
    if (buffer.format() != QImage::Format_ARGB32)
        buffer = buffer.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < buffer.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(buffer.scanLine(row));
        for (int col = 0; col < buffer.width(); ++col) {
            // buffer is a by-value QImage, and writing through scanLine detaches it. The caller's
            // picture keeps its key pixels.
            if (line[col] == key)
                line[col] = 0; // fully transparent: the canvas shows through
        }
    }
    canvas.Draw(x, y, buffer);
}
} // namespace

void DrawKeyedBitmap(TCanvas &canvas, const QImage &bitmap, int x, int y, QRgb key)
{
    drawKeyed(canvas, bitmap, x, y, key);
}

void DrawKeyedBitmapPart(TCanvas &canvas, const QRect &dest, const QImage &bitmap, const QRect &source, QRgb key)
{
    // An empty source draws nothing.
    if (source.isEmpty())
        return;
    drawKeyed(canvas, bitmap.copy(source), dest.left(), dest.top(), key);
}

void TCustomGraphicButton::paintTo(QPainter &painter, bool Pressed)
{
    TCanvas canvas(painter);
    const int CW = width();
    const int CH = height();
    const QRect client(0, 0, CW, CH);

    canvas.setFont(font());
    canvas.setFontColor(FFontColor);
    const int TW = canvas.TextExtent(FCaption, client, 0).width();
    const int TH = canvas.TextHeight(FCaption);
    // When pressed with UpDownStyle, glyph and caption move one pixel right and down.
    const int Off = (FUpDownStyle && Pressed) ? 1 : 0;

    const bool captionShown = !FCaption.isEmpty() && FShowCaption;
    // The width of one image of the strip: a 32-wide glyph with NumGlyph 2 gives 16.
    const int GW = FGlyph.Width() / FNumGlyph;
    const TButtonLayout layout = ButtonLayout(FLayout, client.size(), QSize(GW, FGlyph.Height()), captionShown, TW, TH,
                                              canvas.TextWidth(FCaption));

    // Pen and brush both take the face colour. FillRect and the face routines paint with them.
    const TColor C = Pressed ? FSelectColor : FColor;
    canvas.setBrushColor(C);
    canvas.setPenColor(C);
    if (FFrame) {
        if (FFrameStyle == fsButton)
            canvas.DrawButtonFace(client, Pressed);
        else if (FFrameStyle == fsXPButton)
            DrawXPFace(canvas, client, Pressed);
        else
            canvas.FillRect(client);
    } else {
        // Back and SelBack are only drawn when Frame is off, centred over the plain fill. With
        // Frame on they are ignored.
        canvas.FillRect(client);
        const TBitmap &back = Pressed ? FSelBack : FBack;
        if (!back.Empty())
            canvas.Draw((CW - back.Width()) / 2, (CH - back.Height()) / 2, back.image());
    }

    // Steps run back to front, so the caption overdraws the glyph and the outline overdraws both.
    // A SelGlyph alone, with Glyph empty, draws no glyph.
    if (!FGlyph.Empty())
        DrawGlyph(canvas, layout.glyph + QPoint(Off, Off), Pressed);
    if (captionShown)
        DrawCaption(canvas, QRect(layout.text + QPoint(Off, Off), QSize(TW, TH)));
    if (FFrame)
        DrawOutline(canvas, Pressed);
}

void TCustomGraphicButton::DrawXPFace(TCanvas &canvas, const QRect &client, bool Pressed)
{
    // For W=50 and H=20: the black border rows run from x 2 to 47 and the columns from y 2 to 17.
    // Grey pixels round off each corner. Inside them lie the white and button-shadow lines,
    // swapped when pressed. The face fills (2, 2) to (47, 17).
    const int W = client.width();
    const int H = client.height();
    for (const QPoint &p : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(W - 1, H - 1), QPoint(0, H - 1)})
        canvas.SetPixel(p.x(), p.y(), FColor);
    for (const QPoint &p : {QPoint(1, 0), QPoint(1, 1), QPoint(0, 1), QPoint(W - 2, 0), QPoint(W - 2, 1),
                            QPoint(W - 1, 1), QPoint(W - 2, H - 1), QPoint(W - 2, H - 2), QPoint(W - 1, H - 2),
                            QPoint(1, H - 1), QPoint(1, H - 2), QPoint(0, H - 2)})
        canvas.SetPixel(p.x(), p.y(), Grey);
    const QRect topRow(2, 0, W - 4, 1);
    const QRect leftColumn(0, 2, 1, H - 4);
    fill(canvas, topRow, Black);
    fill(canvas, topRow.translated(0, H - 1), Black);
    fill(canvas, leftColumn, Black);
    fill(canvas, leftColumn.translated(W - 1, 0), Black);
    const TColor light = Pressed ? FButtonShadow : White;
    const TColor dark = Pressed ? White : FButtonShadow;
    fill(canvas, topRow.translated(0, 1), light);
    fill(canvas, leftColumn.translated(1, 0), light);
    fill(canvas, leftColumn.translated(W - 2, 0), dark);
    fill(canvas, topRow.translated(0, H - 2), dark);
    const QRect face = edges(2, 2, W - 2, H - 2);
    // With band 1 the gradient changes colour on every pixel row of the face.
    if (FButtonGradient)
        FillBandGradient(canvas, face, FButtonLight, FButtonShadow, gdTopToBottom, 1);
    else
        fill(canvas, face, FButtonLight);
}

void TCustomGraphicButton::DrawGlyph(TCanvas &canvas, QPoint at, bool Pressed)
{
    // With a SelGlyph, both pictures are drawn whole. NumGlyph and the enabled state play no part,
    // and each picture's own top-left pixel is its transparent key.
    if (!FSelGlyph.Empty()) {
        const QImage &picture = Pressed ? FSelGlyph.image() : FGlyph.image();
        if (FTransparent)
            DrawKeyedBitmap(canvas, picture, at.x(), at.y(), picture.pixel(0, 0));
        else
            canvas.Draw(at.x(), at.y(), picture);
        return;
    }
    // For a 32x16 strip with NumGlyph 2, enabled takes x 0 to 15 and disabled x 16 to 31. With
    // NumGlyph 1 both branches give the whole bitmap.
    const int W = FGlyph.Width();
    const int H = FGlyph.Height();
    // The left image of a strip of two when enabled, else the right one
    // (the whole bitmap when there is one image).
    const QRect source = (isEnabled() && FNumGlyph == 2) ? edges(0, 0, W - W / 2, H) : edges(W - W / FNumGlyph, 0, W, H);
    const QRect dest(at, QSize(W / FNumGlyph, H));
    if (FTransparent)
        DrawKeyedBitmapPart(canvas, dest, FGlyph.image(), source, FGlyph.image().pixel(0, 0));
    else
        canvas.CopyRect(dest, FGlyph.image(), source);
}

void TCustomGraphicButton::DrawCaption(TCanvas &canvas, const QRect &textRect)
{
    // The text is drawn without a background box. paintTo resets the font colour on every call, so
    // the grey and white set here do not last.
    canvas.setBrushClear(true);
    // Without a glyph the caption is word-wrapped and centred in the whole client, not in the
    // layout's text rect.
    const auto draw = [&](QPoint shift) {
        if (FGlyph.Empty())
            DrawCaptionCentered(canvas, shift);
        else
            DrawCaptionAt(canvas, textRect, shift);
    };
    if (isEnabled()) {
        draw(QPoint());
    } else if (FFrame) {
        // Embossed: grey over a white copy one pixel down and right.
        canvas.setFontColor(White);
        draw(QPoint());
        canvas.setFontColor(Grey);
        draw(QPoint(-1, -1));
    } else {
        canvas.setFontColor(Grey);
        draw(QPoint());
    }
}

void TCustomGraphicButton::DrawCaptionAt(TCanvas &canvas, QRect R, QPoint shift)
{
    QString text = FCaption;
    int X = -1;
    int Y = -1;
    QString cleaned;
    // A tagged coordinate replaces the layout's on that axis, pressed offset included, and counts
    // from the client's corner. With R=(24,3,20,13) and X=30, R becomes edges(30, 3, 44, 16).
    if (ParseCaptionTags(FCaption, cleaned, X, Y)) {
        text = cleaned;
        if (X == -1)
            X = R.left();
        if (Y == -1)
            Y = R.top();
        // The right and bottom edges stay: a tag that moves the text right
        // or down also narrows what shows of it.
        R = edges(X, Y, R.left() + R.width(), R.top() + R.height());
    }
    canvas.DrawText(text, R.translated(shift), 0);
}

void TCustomGraphicButton::DrawCaptionCentered(TCanvas &canvas, QPoint shift)
{
    const int CW = width();
    const int CH = height();
    const QRect client(0, 0, CW, CH);
    QString text = FCaption;
    int X = -1;
    int Y = -1;
    QString cleaned;
    const bool found = ParseCaptionTags(FCaption, cleaned, X, Y);
    if (found)
        text = cleaned;
    // The block is measured with word wrap across the full client, the same flag DrawText uses
    // below.
    const QRect block = canvas.TextExtent(text, client, TCanvas::tfWordBreak);
    // Each axis falls back to centring on its own. With a 50x20 client and a 30x13 block, text
    // goes into edges(10, 3, 50, 20). The pressed offset from paintTo does not reach this path;
    // shift only embosses.
    if (!found || X == -1)
        X = (CW - block.width()) / 2;
    if (!found || Y == -1)
        Y = (CH - block.height()) / 2;
    canvas.DrawText(text, edges(X, Y, CW, CH).translated(shift), TCanvas::tfWordBreak);
}

void TCustomGraphicButton::DrawOutline(TCanvas &canvas, bool Pressed)
{
    const QRect R1 = rect();
    // R2 lies one pixel inside the widget's edge, for the inner ring of fsDoubleBevel.
    const QRect R2 = R1.adjusted(1, 1, -1, -1);
    switch (FFrameStyle) {
    case fsBevel:
        if (Pressed)
            DrawBevelFrame(canvas, R1, FBevelShadow, FBevelLight);
        else
            DrawBevelFrame(canvas, R1, FBevelLight, FBevelShadow);
        break;
    case fsButton:
    // These styles draw their own border in the face, in DrawButtonFace or DrawXPFace.
    case fsXPButton:
        break;
    case fsComboBox:
        if (Pressed)
            DrawBevelFrame(canvas, R1, FBevelShadow, FBevelShadow);
        else
            canvas.DrawEdge(R1, true);
        break;
    case fsDoubleBevel:
        // The outer ring keeps the same colours in both states; only the inner ring swaps them
        // when pressed.
        DrawBevelFrame(canvas, R1, FBevelShadow, FBevelLight);
        if (Pressed)
            DrawBevelFrame(canvas, R2, FBevelShadow, FBevelLight);
        else
            DrawBevelFrame(canvas, R2, FBevelLight, FBevelShadow);
        break;
    case fsRectangle:
        if (Pressed)
            DrawBevelFrame(canvas, R1, FSelectFrameColor, FSelectFrameColor);
        else
            DrawBevelFrame(canvas, R1, FFrameColor, FFrameColor);
        break;
    case fsUpDown:
        canvas.DrawEdge(R1, !Pressed);
        break;
    }
}
