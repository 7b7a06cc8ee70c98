/*
 * A widget split into an upper and a lower arrow that steps a whole-number position by an
 * increment, always clamped into the range. A left press on an arrow steps once, marks that arrow
 * as held and starts the repeat timer. Moving the pointer off the held arrow pauses the stepping
 * and un-sinks the arrow, and moving back resumes both. Release, or disabling the widget, ends the
 * hold and stops the timer.
 */
#include "controls/UpDown.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent)
    , FRepeat(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    FRepeat->setObjectName(QStringLiteral("repeat"));
    connect(FRepeat, &QTimer::timeout, this, [this] {
        // The first timeout comes after the threshold set in mousePressEvent, and from then on the
        // interval is the repeat rate. The timer keeps running while the pointer is off the arrow;
        // it just skips steps.
        FRepeat->setInterval(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
        if (FPointerOnHeld)
            step();
    });
}

int TUpDown::clamped(long long value) const
{
    // Clamps in long long so that position plus increment cannot overflow int first. The max bound
    // is applied, then the min bound: with Min 5 and Max 3, the value 4 gives 3, then 5.
    return static_cast<int>(std::max<long long>(std::min<long long>(value, FMax), FMin));
}

void TUpDown::SetMin(int value)
{
    FMin = value;
    // Re-clamps so that moving a bound never leaves the position outside the range.
    FPosition = clamped(FPosition);
}

void TUpDown::SetMax(int value)
{
    FMax = value;
    FPosition = clamped(FPosition);
}

void TUpDown::SetPosition(int value)
{
    FPosition = clamped(value);
}

QRect TUpDown::upArrowRect() const
{
    return QRect(0, 0, width(), height() / 2);
}

// The lower arrow takes the odd pixel: with height 25, the upper arrow covers rows 0–11 and the
// lower arrow covers rows 12–24.
QRect TUpDown::downArrowRect() const
{
    return QRect(0, height() / 2, width(), height() - height() / 2);
}

TUpDown::Arrow TUpDown::arrowAt(const QPoint &point) const
{
    if (upArrowRect().contains(point))
        return Arrow::Up;
    if (downArrowRect().contains(point))
        return Arrow::Down;
    return Arrow::None;
}

void TUpDown::step()
{
    // The increment is negated as long long, so an increment of INT_MIN cannot overflow.
    const long long delta = FHeld == Arrow::Up ? FIncrement : -static_cast<long long>(FIncrement);
    FPosition = clamped(static_cast<long long>(FPosition) + delta);
}

void TUpDown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const Arrow arrow : {Arrow::Up, Arrow::Down}) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = arrow == Arrow::Up ? upArrowRect() : downArrowRect();
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        option.state |= (FHeld == arrow && FPointerOnHeld) ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        // The glyph is inset by a fifth of the button's smaller side, and by at least 1 px: a
        // 16×12 button gives an inset of 2.
        const int inset = std::max(1, std::min(option.rect.width(), option.rect.height()) / 5);
        option.rect.adjust(inset, inset, -inset, -inset);
        style()->drawPrimitive(arrow == Arrow::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &option, &painter, this);
    }
}

void TUpDown::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // A disabled widget receives no release, so the hold and its repeat end here.
            FHeld = Arrow::None;
            FRepeat->stop();
        }
        update();
    }
}

void TUpDown::mousePressEvent(QMouseEvent *event)
{
    // A second press while an arrow is already held is ignored.
    if (event->button() != Qt::LeftButton || FHeld != Arrow::None)
        return;
    FHeld = arrowAt(event->position().toPoint());
    if (FHeld == Arrow::None)
        return;
    FPointerOnHeld = true;
    step();
    FRepeat->start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
    update();
}

void TUpDown::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Each click of a quick double click steps the position.
    mousePressEvent(event);
}

void TUpDown::mouseMoveEvent(QMouseEvent *event)
{
    if (FHeld == Arrow::None)
        return;
    const bool on = arrowAt(event->position().toPoint()) == FHeld;
    if (on != FPointerOnHeld) {
        FPointerOnHeld = on;
        update();
    }
}

void TUpDown::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FHeld != Arrow::None) {
        FHeld = Arrow::None;
        FRepeat->stop();
        update();
    }
    // The handler is called on the release of any button, even when no arrow was held.
    if (FOnMouseUp)
        FOnMouseUp();
}
