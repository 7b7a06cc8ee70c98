/*
 * Implements TCanvas on a QPainter using pixel-exact fills instead of Qt pens. Outlines, lines and
 * edges are built from one-pixel fillRect calls through fillRgb, which skips empty rectangles. The
 * brush, font and pen colours are state the caller sets before each draw call. Text drawing saves
 * and restores the painter, so its clip, font and pen do not leak. TBitmap wraps a QImage kept in
 * ARGB32 and calls its change handler after each edit.
 */
#include "platform/widgets/Canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>

#include <algorithm>
#include <cstdlib>

QFont windowFont()
{
    QFont font(QStringLiteral("Calibri"));
    // A pixel size rather than a point size, so the text height does not follow the screen's DPI.
    font.setPixelSize(15);
    return font;
}

namespace {
int qtTextFlags(unsigned flags)
{
    // The text is always placed top-left; wrapping is added only with tfWordBreak, and mnemonic
    // underlining is on unless tfNoPrefix is set.
    int result = Qt::AlignLeft | Qt::AlignTop;
    if (flags & TCanvas::tfWordBreak)
        result |= Qt::TextWordWrap;
    if (!(flags & TCanvas::tfNoPrefix))
        result |= Qt::TextShowMnemonic;
    return result;
}

// Qt breaks lines only at LF.
QString withLineFeeds(const QString &text)
{
    // Text without CR is returned as is, without a copy.
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString result = text;
    // CR LF must go first: replacing each CR alone would turn "a\r\nb" into "a\n\nb", with an
    // extra empty line.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// Wide enough that a line without word wrap never meets it.
constexpr int UnboundedWidth = 1 << 24;
} // namespace

TCanvas::TCanvas(QPainter &painter)
    : FPainter(painter)
    , FFont(windowFont())
{
    // With antialiasing off, every fill lands on whole pixels.
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void TCanvas::setBrushColor(TColor color)
{
    FBrushColor = color;
    FBrushClear = false;
}

void TCanvas::setFont(const QFont &font)
{
    FFont = font;
}

void TCanvas::fillRgb(const QRect &rect, const QColor &color)
{
    if (!rect.isEmpty())
        FPainter.fillRect(rect, color);
}

void TCanvas::FillRect(const QRect &rect)
{
    fillRgb(rect, toQColor(FBrushColor));
}

void TCanvas::Rectangle(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    if (!FBrushClear)
        FillRect(rect);
    const QColor pen = toQColor(FPenColor);
    // QRect's bottom() and right() are the last pixel inside: for QRect(0, 0, 4, 3), bottom() is 2
    // and right() is 3, so the outline stays within the rectangle.
    fillRgb(QRect(rect.left(), rect.top(), rect.width(), 1), pen);
    fillRgb(QRect(rect.left(), rect.bottom(), rect.width(), 1), pen);
    fillRgb(QRect(rect.left(), rect.top(), 1, rect.height()), pen);
    fillRgb(QRect(rect.right(), rect.top(), 1, rect.height()), pen);
}

void TCanvas::Polyline(std::initializer_list<QPoint> points)
{
    Polyline(points.begin(), static_cast<int>(points.size()));
}

void TCanvas::lineWithoutEnd(QPoint from, QPoint to, const QColor &color)
{
    // Qt's flat cap drops the lower or right end whatever the direction, so
    // the pixels are set here, as the library's LineTo sets them.
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    if (dy == 0) {
        // A leftward line from (5,0) to (2,0) fills x 3..5: it starts one pixel after the end
        // point and covers the start.
        fillRgb(dx > 0 ? QRect(from.x(), from.y(), dx, 1) : QRect(to.x() + 1, from.y(), -dx, 1), color);
        return;
    }
    if (dx == 0) {
        fillRgb(dy > 0 ? QRect(from.x(), from.y(), 1, dy) : QRect(from.x(), to.y() + 1, 1, -dy), color);
        return;
    }
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    const int sx = dx > 0 ? 1 : -1;
    const int sy = dy > 0 ? 1 : -1;
    int x = from.x();
    int y = from.y();
    // Bresenham stepping runs max(ax, ay) times and plots before each step, so the end pixel is
    // never reached. For (0,0)->(2,1): error 1 plots (0,0) and moves x; error 0 plots (1,0) and
    // moves to (2,1), which stays unplotted.
    int error = ax - ay;
    for (int i = std::max(ax, ay); i > 0; --i) {
        fillRgb(QRect(x, y, 1, 1), color);
        const int twice = 2 * error;
        if (twice > -ay) {
            error -= ay;
            x += sx;
        }
        if (twice < ax) {
            error += ax;
            y += sy;
        }
    }
}

void TCanvas::Polyline(const QPoint *points, int count)
{
    // Each segment leaves out its end point, where the next one starts, so
    // only the polyline's very last point stays undrawn.
    const QColor color = toQColor(FPenColor);
    // Fewer than two points draw nothing.
    for (int i = 0; i + 1 < count; ++i)
        lineWithoutEnd(points[i], points[i + 1], color);
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    fillRgb(QRect(x, y, 1, 1), toQColor(color));
}

TColor TCanvas::Pixel(int x, int y) const
{
    const QPaintDevice *device = FPainter.device();
    // Only an image device can be read back; an inactive painter with no device also gives clNone.
    if (!device || device->devType() != QInternal::Image)
        return clNone;
    const auto *image = static_cast<const QImage *>(device);
    if (!image->valid(x, y))
        return clNone;
    return fromQColor(image->pixelColor(x, y));
}

void TCanvas::Draw(int x, int y, const QImage &image)
{
    if (!image.isNull())
        FPainter.drawImage(QPoint(x, y), image);
}

void TCanvas::CopyRect(const QRect &dest, const QImage &image, const QRect &source)
{
    // An empty source or destination, or a null image, draws nothing.
    if (image.isNull() || dest.isEmpty() || source.isEmpty())
        return;
    FPainter.drawImage(dest, image, source);
}

void TCanvas::edgeRing(const QRect &rect, TColor topLeft, TColor bottomRight)
{
    if (rect.isEmpty())
        return;
    const QColor light = toQColor(topLeft);
    const QColor dark = toQColor(bottomRight);
    // The light top and left lines stop one pixel short, so the dark right and bottom lines own
    // both far corners. For a 4x3 ring, (3,0) and (0,2) come out dark.
    fillRgb(QRect(rect.left(), rect.top(), rect.width() - 1, 1), light);
    fillRgb(QRect(rect.left(), rect.top(), 1, rect.height() - 1), light);
    fillRgb(QRect(rect.right(), rect.top(), 1, rect.height()), dark);
    fillRgb(QRect(rect.left(), rect.bottom(), rect.width(), 1), dark);
}

void TCanvas::DrawEdge(const QRect &rect, bool raised)
{
    if (raised) {
        // The outer ring, then the inner ring inset by one pixel, make the two-pixel edge; a
        // raised edge is light at the top-left and a sunken one the reverse.
        edgeRing(rect, cl3DLight, cl3DDkShadow);
        edgeRing(rect.adjusted(1, 1, -1, -1), clBtnHighlight, clBtnShadow);
    } else {
        edgeRing(rect, clBtnShadow, clBtnHighlight);
        edgeRing(rect.adjusted(1, 1, -1, -1), cl3DDkShadow, cl3DLight);
    }
}

void TCanvas::DrawButtonFace(const QRect &rect, bool pushed)
{
    fillRgb(rect, toQColor(clBtnFace));
    // The edge is drawn over the filled face; pushed gives the sunken edge.
    DrawEdge(rect, !pushed);
}

int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(FFont, FPainter.device()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &text) const
{
    Q_UNUSED(text);
    // Every text gets the font's line height, however many lines it holds.
    return QFontMetrics(FFont, FPainter.device()).height();
}

void TCanvas::TextRect(const QRect &rect, int x, int y, const QString &text)
{
    // The background is filled before the empty check, so empty text still clears its rectangle.
    if (!FBrushClear)
        FillRect(rect);
    if (text.isEmpty() || rect.isEmpty())
        return;
    FPainter.save();
    FPainter.setClipRect(rect, Qt::IntersectClip);
    FPainter.setFont(FFont);
    FPainter.setPen(toQColor(FFontColor));
    const QFontMetrics metrics(FFont, FPainter.device());
    // y is the top of the text; adding the ascent gives the baseline drawText expects.
    FPainter.drawText(QPoint(x, y + metrics.ascent()), text);
    FPainter.restore();
}

QRect TCanvas::TextExtent(const QString &text, const QRect &rect, unsigned flags) const
{
    const QFontMetrics metrics(FFont, FPainter.device());
    // The width is bounded only when wrapping; the height is never bounded, so boundingRect
    // measures every line.
    QRect area(0, 0, (flags & tfWordBreak) ? std::max(rect.width(), 0) : UnboundedWidth, UnboundedWidth);
    const QRect block = metrics.boundingRect(area, qtTextFlags(flags), withLineFeeds(text));
    return QRect(rect.topLeft(), block.size());
}

void TCanvas::DrawText(const QString &text, const QRect &rect, unsigned flags)
{
    if (text.isEmpty() || rect.isEmpty())
        return;
    FPainter.save();
    FPainter.setClipRect(rect, Qt::IntersectClip);
    if (!FBrushClear)
        FillRect(TextExtent(text, rect, flags) & rect);
    FPainter.setFont(FFont);
    FPainter.setPen(toQColor(FFontColor));
    FPainter.drawText(rect, qtTextFlags(flags), withLineFeeds(text));
    FPainter.restore();
}

void TBitmap::Assign(const QImage &image)
{
    // Emptying an already empty bitmap sends no change notice.
    if (image.isNull() && FImage.isNull())
        return;
    FImage = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    changed();
}

void TBitmap::Modify(const std::function<void(QImage &image)> &edit)
{
    edit(FImage);
    // The edit may replace the image or change its format, so it is brought back to ARGB32 before
    // notifying.
    if (!FImage.isNull() && FImage.format() != QImage::Format_ARGB32)
        FImage = FImage.convertToFormat(QImage::Format_ARGB32);
    changed();
}

TColor TBitmap::Pixel(int x, int y) const
{
    if (!FImage.valid(x, y))
        return clNone;
    return fromQColor(FImage.pixelColor(x, y));
}

void TBitmap::SetPixel(int x, int y, TColor color)
{
    // A pixel outside the image is ignored and sends no notice.
    if (!FImage.valid(x, y))
        return;
    FImage.setPixelColor(x, y, toQColor(color));
    changed();
}

void TBitmap::changed()
{
    if (FOnChange)
        FOnChange();
}
