/*
 * Provides a small widget that paints one picture centred over a see-through background, and a
 * matching accessibility interface. The first TIconImage created installs a factory that gives
 * every TIconImage an IconAccessible. That interface reads Checkable and Tag at each query, so a
 * checkable icon shows up as a check box with its checked state, and a plain one as static text. A
 * left-button release inside the widget emits clicked, as do the accessible press and toggle
 * actions. transparentIcon turns an XPM into an ARGB image and clears its magenta pixels.
 */
#include "notes/IconImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {
class IconAccessible : public QAccessibleWidget
{
public:
    explicit IconAccessible(TIconImage *icon)
        : QAccessibleWidget(icon, QAccessible::StaticText)
    {
    }
    // The role is worked out on each query, so SetCheckable takes effect without a new interface.
    QAccessible::Role role() const override
    {
        return icon()->Checkable() ? QAccessible::CheckBox : QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (icon()->Checkable()) {
            state.checkable = true;
            // Tag 1 means checked; any other tag reads as unchecked.
            state.checked = icon()->Tag() == 1;
        }
        return state;
    }
    QStringList actionNames() const override
    {
        if (!icon()->Checkable())
            return QAccessibleWidget::actionNames();
        return {pressAction(), toggleAction()};
    }
    void doAction(const QString &name) override
    {
        // Press and toggle both end in click(), the same signal a mouse click emits; other names,
        // or any name on a non-checkable icon, go to the base class.
        if (icon()->Checkable() && (name == pressAction() || name == toggleAction()))
            icon()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    TIconImage *icon() const { return static_cast<TIconImage *>(object()); }
};

// Answers only for TIconImage widgets; the null result lets Qt look for another interface for
// every other class.
QAccessibleInterface *iconAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TIconImage") && object && object->isWidgetType())
        return new IconAccessible(static_cast<TIconImage *>(object));
    return nullptr;
}
} // namespace

TIconImage::TIconImage(QWidget *parent)
    : QWidget(parent)
{
    // The static local installs the factory once, on the first construction, however many icons
    // follow.
    static const bool accessible = (QAccessible::installFactory(iconAccessible), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TIconImage::SetTag(int tag)
{
    // An unchanged tag returns early, so no state change is announced.
    if (tag == FTag)
        return;
    FTag = tag;
    if (FCheckable && QAccessible::isActive()) {
        // Only the checked flag is set, naming the state that changed; screen readers ask state()
        // for its new value.
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void TIconImage::SetPicture(const QImage &picture)
{
    // Assigning an equal image skips the repaint.
    if (picture == FPicture)
        return;
    FPicture = picture;
    update();
}

void TIconImage::paintEvent(QPaintEvent *)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    // Integer centring: a 16 x 16 picture in a 20 x 12 widget lands at (2, -2), so two rows are
    // cut off at top and bottom.
    painter.drawImage((width() - FPicture.width()) / 2, (height() - FPicture.height()) / 2, FPicture);
}

void TIconImage::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void TIconImage::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void TIconImage::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only a left-button release still inside the widget counts, so dragging off the icon before
    // letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

QImage transparentIcon(const char *const xpm[])
{
    QImage image = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF00FF)
                line[x] = 0;
    }
    return image;
}
