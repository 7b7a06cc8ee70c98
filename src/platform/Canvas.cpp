/*
 * Draws with a font and colours that the canvas holds itself. TextRect applies them to the painter
 * only between save and restore, so the painter's own state survives each call.
 */
#include "platform/Canvas.h"

#include <QFontMetrics>

QFont windowFont()
{
    QFont font(QStringLiteral("Calibri"));
    font.setPixelSize(15);
    return font;
}

TCanvas::TCanvas(QPainter &painter)
    : FPainter(painter)
    , FFont(windowFont())
{
    // With antialiasing off, lines and fills stay on whole pixels.
    FPainter.setRenderHint(QPainter::Antialiasing, false);
}

void TCanvas::setFont(const QFont &font)
{
    FFont = font;
}

void TCanvas::FillRect(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    FPainter.fillRect(rect, toQColor(FBrushColor));
}

int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(FFont).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &text) const
{
    Q_UNUSED(text);
    // Returns the font's line height, the same for any text.
    return QFontMetrics(FFont).height();
}

void TCanvas::TextRect(const QRect &rect, int x, int y, const QString &text)
{
    FillRect(rect);
    if (text.isEmpty() || rect.isEmpty())
        return;
    FPainter.save();
    // IntersectClip narrows any clip the painter already has instead of replacing it.
    FPainter.setClipRect(rect, Qt::IntersectClip);
    FPainter.setFont(FFont);
    FPainter.setPen(toQColor(FFontColor));
    const QFontMetrics metrics(FFont);
    // y is the top of the line, so the ascent is added to reach the baseline.
    FPainter.drawText(QPoint(x, y + metrics.ascent()), text);
    FPainter.restore();
}
