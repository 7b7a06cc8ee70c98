#pragma once

#include "platform/Color.h"

#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

// The window font of every Velnor window: Calibri, 15 pixels high.
QFont windowFont();

// Drawing with the component library's semantics on a QPainter: rectangles
// exclude their right and bottom edge, pens are one pixel without
// antialiasing, text is drawn with the brush colour as its background.
class TCanvas
{
public:
    explicit TCanvas(QPainter &painter);

    QPainter &painter() { return FPainter; }

    TColor brushColor() const { return FBrushColor; }
    void setBrushColor(TColor color) { FBrushColor = color; }
    TColor fontColor() const { return FFontColor; }
    void setFontColor(TColor color) { FFontColor = color; }
    TColor penColor() const { return FPenColor; }
    void setPenColor(TColor color) { FPenColor = color; }
    const QFont &font() const { return FFont; }
    void setFont(const QFont &font);

    void FillRect(const QRect &rect);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    // One line of text at (x, y), clipped to rect, on the brush colour.
    void TextRect(const QRect &rect, int x, int y, const QString &text);

private:
    QPainter &FPainter;
    QFont FFont;
    TColor FBrushColor = clWhite;
    TColor FFontColor = clBlack;
    TColor FPenColor = clBlack;
};
