/*
 * Draws read-only, wrapping text inside a one-pixel box with no text edit behind it. setText
 * normalises line breaks and splits the text into paragraphs. paintEvent lays the paragraphs out
 * lazily with QTextLayout, top to bottom, only until the box is full, and caches each layout with
 * its height in FLaid. Resizes and font changes drop that cache, so the next paint lays out again
 * at the new width. The first view constructed installs an accessibility factory that lets screen
 * readers read the whole text as static text.
 */
#include "platform/widgets/MemoView.h"

#include "platform/widgets/PlainText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace {

// The text edit's document margin: the text keeps it from the box on every side.
constexpr int kMargin = 4;
// Width of the drawn frame: the text area and the clip are the widget rect shrunk by this amount
// on every side.
constexpr int kBox = 1;

// Screen readers read the text as they read a read-only text edit.
class MemoAccessible : public QAccessibleWidget
{
public:
    explicit MemoAccessible(TMemoView *view)
        : QAccessibleWidget(view, QAccessible::StaticText)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        // Name and Value both give the full text as set, before line-break normalisation; other
        // kinds fall back to the widget's defaults.
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return static_cast<const TMemoView *>(object())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *memoAccessible(const QString &className, QObject *object)
{
    // Qt calls each factory with the object's class name; other objects get null, so other
    // factories are asked.
    if (className == QLatin1String("TMemoView") && object && object->isWidgetType())
        return new MemoAccessible(static_cast<TMemoView *>(object));
    return nullptr;
}

} // namespace

TMemoView::TMemoView(QWidget *parent)
    : QWidget(parent)
{
    // The function-local static runs installFactory once per process, when the first view is
    // constructed.
    static const bool accessible = (QAccessible::installFactory(memoAccessible), true);
    Q_UNUSED(accessible);
    // Painting is marked opaque because paintEvent fills the inside and draws the frame over the
    // edges itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
}

TMemoView::~TMemoView() = default;

void TMemoView::setText(const QString &text)
{
    FText = text;
    const QStringList paragraphs = shownPlainText(text).split(QLatin1Char('\n'));
    // FLaid is indexed like FParagraphs, so it must be emptied whenever the paragraphs change.
    FParagraphs.assign(paragraphs.begin(), paragraphs.end());
    dropLayouts();
    update();
}

void TMemoView::dropLayouts()
{
    FLaid.clear();
}

void TMemoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    dropLayouts();
}

void TMemoView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        dropLayouts();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
}

void TMemoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(kBox, kBox, -kBox, -kBox);
    painter.fillRect(inside, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    painter.setClipRect(inside);
    painter.setPen(palette().color(QPalette::Text));
    // Clamped to 0 so that a box narrower than the two margins does not get a negative line width.
    const qreal lineWidth = std::max(0, inside.width() - 2 * kMargin);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Paragraphs stack from the top margin down; those below the box are not laid out.
    qreal top = inside.top() + kMargin;
    // The loop stops at the first paragraph that starts below the box; inside.bottom() + 1 is the
    // first row outside, because QRect's bottom is inclusive.
    for (std::size_t i = 0; i < FParagraphs.size() && top < inside.bottom() + 1; ++i) {
        // Layouts are built strictly in order: paragraph i is laid out only when all paragraphs
        // before it are cached, so FLaid is always a prefix of FParagraphs.
        if (i == FLaid.size()) {
            auto layout = std::make_unique<QTextLayout>(FParagraphs[i], font());
            layout->setTextOption(option);
            layout->setCacheEnabled(true);
            layout->beginLayout();
            qreal height = 0;
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLeadingIncluded(true);
                line.setLineWidth(lineWidth);
                line.setPosition(QPointF(kMargin, height));
                height += line.height();
                if (line.leading() < 0)
                    height += std::ceil(line.leading());
                // A long paragraph is laid out only as far as the box shows it.
                if (height > inside.height())
                    break;
            }
            layout->endLayout();
            // The stored height may stop short of the whole paragraph; no later paragraph would
            // start inside the box either.
            FLaid.push_back({std::move(layout), height});
        }
        FLaid[i].layout->draw(&painter, QPointF(inside.left(), top));
        top += FLaid[i].height;
    }
}
