/*
 * Paints a panel itself: a fill in its colour, an optional one-pixel raised or lowered bevel, and
 * a single-line caption elided at the right inside captionRect. Each setter stores its value only
 * when it changed and then schedules a repaint; a changed caption also tells screen readers the
 * new name. paintTo holds all the drawing, so a caller can paint the panel with another painter,
 * and paintEvent just calls it. The first panel constructed installs an accessibility factory that
 * names a panel by its caption when no accessible name is set.
 */
#include "platform/widgets/Panel.h"

#include "platform/widgets/Canvas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>

namespace {
// A screen reader reads a panel as a group named by its caption (a note's
// title bar by the note's title).
class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(TPanel *panel)
        : QAccessibleWidget(panel, QAccessible::Pane)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        const auto *panel = static_cast<const TPanel *>(object());
        // An explicit accessible name wins; otherwise the caption names the pane.
        if (kind == QAccessible::Name && panel->accessibleName().isEmpty())
            return panel->Caption();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *panelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TPanel") && object && object->isWidgetType())
        return new PanelAccessible(static_cast<TPanel *>(object));
    return nullptr;
}
} // namespace

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    // The static makes the factory install only once, when the first panel is constructed.
    static const bool accessible = (QAccessible::installFactory(panelAccessible), true);
    Q_UNUSED(accessible);
    // The font is set explicitly to windowFont() instead of being inherited from the parent.
    setFont(windowFont());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::SetCaption(const QString &caption)
{
    if (caption == FCaption)
        return;
    FCaption = caption;
    update();
    // The name-change event is sent only while an accessibility client is active.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TPanel::SetColor(TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    update();
}

void TPanel::SetFontColor(TColor color)
{
    if (color == FFontColor)
        return;
    FFontColor = color;
    update();
}

void TPanel::SetBorderWidth(int width)
{
    if (width == FBorderWidth)
        return;
    FBorderWidth = width;
    update();
}

void TPanel::SetBevelOuter(Bevel bevel)
{
    if (bevel == FBevelOuter)
        return;
    FBevelOuter = bevel;
    update();
}

void TPanel::SetLeftJustify(bool left)
{
    if (left == FLeftJustify)
        return;
    FLeftJustify = left;
    update();
}

void TPanel::setCaptionRightMargin(int margin)
{
    if (margin == FRightMargin)
        return;
    FRightMargin = margin;
    update();
}

QRect TPanel::captionRect() const
{
    // When drawn, the bevel takes one pixel on every side, and the border width adds to it.
    // Example: Raised with BorderWidth 2 on a 100x20 panel insets by 3, giving x 3..96 and y
    // 3..16, less the right margin.
    const int bevel = FBevelOuter == Bevel::None ? 0 : 1;
    QRect r = rect().adjusted(bevel + FBorderWidth, bevel + FBorderWidth, -(bevel + FBorderWidth),
                              -(bevel + FBorderWidth));
    r.setRight(r.right() - FRightMargin);
    return r;
}

void TPanel::paintTo(QPainter &painter)
{
    painter.fillRect(rect(), toQColor(FColor));
    if (FBevelOuter != Bevel::None) {
        // System colours 20 and 16 serve as the light and dark edges: Raised puts the light one at
        // top and left, Lowered swaps them.
        const QColor light = toQColor(systemColor(20));
        const QColor dark = toQColor(systemColor(16));
        const QColor topLeft = FBevelOuter == Bevel::Raised ? light : dark;
        const QColor bottomRight = FBevelOuter == Bevel::Raised ? dark : light;
        painter.fillRect(QRect(0, 0, width(), 1), topLeft);
        painter.fillRect(QRect(0, 0, 1, height()), topLeft);
        // The bottom and right edges are drawn after the top and left, so the bottom-left and
        // top-right corners take the bottom-right colour.
        painter.fillRect(QRect(0, height() - 1, width(), 1), bottomRight);
        painter.fillRect(QRect(width() - 1, 0, 1, height()), bottomRight);
    }
    if (FCaption.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(toQColor(FFontColor));
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | (FLeftJustify ? Qt::AlignLeft : Qt::AlignHCenter);
    const QRect r = captionRect();
    // The caption is elided to the width of the caption rect, so a long caption ends in an
    // ellipsis instead of running into the right margin.
    const QString shown = QFontMetrics(font()).elidedText(FCaption, Qt::ElideRight, r.width());
    painter.drawText(r, flags, shown);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTo(painter);
}
