#pragma once

#include "platform/text/Color.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <initializer_list>

// The window font of every Velnor window: Calibri, 15 pixels high.
QFont windowFont();

// Drawing with the component library's semantics on a QPainter: rectangles
// exclude their right and bottom edge, pens are one pixel without
// antialiasing, text is drawn with the brush colour as its background unless
// the brush is clear.
//
// Rectangles are QRects: a QRect(x, y, w, h) covers exactly w x h pixels, so
// its x() + width() is the library's exclusive right edge.
class TCanvas
{
public:
    explicit TCanvas(QPainter &painter);

    QPainter &painter() { return FPainter; }

    TColor brushColor() const { return FBrushColor; }
    // Setting a colour makes the brush solid again, as the library does.
    void setBrushColor(TColor color);
    bool brushClear() const { return FBrushClear; }
    void setBrushClear(bool clear) { FBrushClear = clear; }
    TColor fontColor() const { return FFontColor; }
    void setFontColor(TColor color) { FFontColor = color; }
    TColor penColor() const { return FPenColor; }
    void setPenColor(TColor color) { FPenColor = color; }
    const QFont &font() const { return FFont; }
    void setFont(const QFont &font);

    void FillRect(const QRect &rect);
    // Outline in the pen colour on the rectangle's edge pixels, interior in
    // the brush colour (nothing when the brush is clear).
    void Rectangle(const QRect &rect);
    // Every pixel of the segments except the very last point.
    void Polyline(std::initializer_list<QPoint> points);
    void Polyline(const QPoint *points, int count);

    void SetPixel(int x, int y, TColor color);
    // Reads back from an image device; clNone outside it or on a screen.
    TColor Pixel(int x, int y) const;

    // The image at its natural size with its top-left corner at (x, y).
    void Draw(int x, int y, const QImage &image);
    // Copies source into dest, scaled without smoothing when the sizes differ.
    void CopyRect(const QRect &dest, const QImage &image, const QRect &source);

    // Standard two-pixel 3-D edge in the system colours on all four sides.
    void DrawEdge(const QRect &rect, bool raised);
    // A push-button face in the system colours, raised or pushed in.
    void DrawButtonFace(const QRect &rect, bool pushed);

    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    // One line of text at (x, y), clipped to rect, on the brush colour.
    void TextRect(const QRect &rect, int x, int y, const QString &text);

    // Formatted text: lines break at CR LF, CR and LF, and with tfWordBreak
    // also between words at the rectangle's right edge. Unless tfNoPrefix is
    // given, "&" underlines the next character and "&&" draws one "&".
    enum TextFlag : unsigned { tfWordBreak = 0x1, tfNoPrefix = 0x2 };
    // The block the text takes, placed at rect's top-left corner; rect's
    // width matters only with tfWordBreak.
    QRect TextExtent(const QString &text, const QRect &rect, unsigned flags) const;
    // Left-aligned from rect's top-left corner, clipped to rect, tabs kept.
    void DrawText(const QString &text, const QRect &rect, unsigned flags);

private:
    void fillRgb(const QRect &rect, const QColor &color);
    void lineWithoutEnd(QPoint from, QPoint to, const QColor &color);
    void edgeRing(const QRect &rect, TColor topLeft, TColor bottomRight);

    QPainter &FPainter;
    QFont FFont;
    TColor FBrushColor = clWhite;
    bool FBrushClear = false;
    TColor FFontColor = clBlack;
    TColor FPenColor = clBlack;
};

// A picture owned by a control. Its owner hears of every change, so loading
// or editing it in place can repaint the control. Kept as 32-bit ARGB, so
// pixel comparisons are exact.
class TBitmap
{
public:
    using ChangeHandler = std::function<void()>;

    bool Empty() const { return FImage.isNull(); }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    const QImage &image() const { return FImage; }

    // Copies the picture; a null image empties the bitmap.
    void Assign(const QImage &image);
    void Clear() { Assign(QImage()); }
    // Edits the picture in place and then notifies.
    void Modify(const std::function<void(QImage &image)> &edit);

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    void SetOnChange(ChangeHandler handler) { FOnChange = std::move(handler); }

private:
    void changed();

    QImage FImage;
    ChangeHandler FOnChange;
};
