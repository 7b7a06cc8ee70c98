#include "controls/GraphicButton.h"

#include "controls/CaptionMarkup.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>

namespace {
// A screen reader reads the button as a push button named by its caption
// (tags and accelerator mark left out) or by its accessible name, and can press it.
class GraphicButtonAccessible : public QAccessibleWidget
{
public:
    explicit GraphicButtonAccessible(TCustomGraphicButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty()) {
            QString shown;
            int x = -1, y = -1;
            ParseCaptionTags(button()->Caption(), shown, x, y);
            return shown.remove(QLatin1Char('&'));
        }
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && button()->isEnabled())
            button()->Click();
    }

private:
    TCustomGraphicButton *button() const { return static_cast<TCustomGraphicButton *>(object()); }
};

QAccessibleInterface *graphicButtonAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TCustomGraphicButton") && object && object->isWidgetType())
        return new GraphicButtonAccessible(static_cast<TCustomGraphicButton *>(object));
    return nullptr;
}
} // namespace

TCustomGraphicButton::TCustomGraphicButton(QWidget *parent)
    : QWidget(parent)
    , FAccelerator(new QShortcut(this))
{
    static const bool accessible = (QAccessible::installFactory(graphicButtonAccessible), true);
    Q_UNUSED(accessible);
    // Every pixel is ours; the mouse is grabbed by Qt while a button is held.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    FAccelerator->setContext(Qt::WindowShortcut);
    connect(FAccelerator, &QShortcut::activated, this, &TCustomGraphicButton::DialogChar);
    for (TBitmap *bitmap : {&FGlyph, &FSelGlyph, &FBack, &FSelBack})
        bitmap->SetOnChange([this] { BitmapChanged(); });
    resize(50, 50);
}

TCustomGraphicButton::~TCustomGraphicButton() = default;

void TCustomGraphicButton::SetAllowAllUp(bool value)
{
    if (value == FAllowAllUp)
        return;
    FAllowAllUp = value;
    if (!value) {
        FDown = false;
        update();
    }
}

void TCustomGraphicButton::SetDown(bool value)
{
    if (FAllowAllUp)
        setAndRepaint(FDown, value);
}

void TCustomGraphicButton::SetNumGlyph(int value)
{
    if (value == FNumGlyph || (value != 1 && value != 2))
        return;
    FNumGlyph = static_cast<std::uint8_t>(value);
    update();
}

void TCustomGraphicButton::SetCanClick(bool value) { setAndRepaint(FCanClick, value); }
void TCustomGraphicButton::SetUpDownStyle(bool value) { setAndRepaint(FUpDownStyle, value); }
void TCustomGraphicButton::SetTransparent(bool value) { setAndRepaint(FTransparent, value); }
void TCustomGraphicButton::SetSelectColor(TColor value) { setAndRepaint(FSelectColor, value); }
void TCustomGraphicButton::SetFrameColor(TColor value) { setAndRepaint(FFrameColor, value); }
void TCustomGraphicButton::SetSelectFrameColor(TColor value) { setAndRepaint(FSelectFrameColor, value); }
void TCustomGraphicButton::SetBevelLight(TColor value) { setAndRepaint(FBevelLight, value); }
void TCustomGraphicButton::SetBevelShadow(TColor value) { setAndRepaint(FBevelShadow, value); }
void TCustomGraphicButton::SetFrame(bool value) { setAndRepaint(FFrame, value); }
void TCustomGraphicButton::SetButtonLight(TColor value) { setAndRepaint(FButtonLight, value); }
void TCustomGraphicButton::SetButtonShadow(TColor value) { setAndRepaint(FButtonShadow, value); }
void TCustomGraphicButton::SetButtonGradient(bool value) { setAndRepaint(FButtonGradient, value); }
void TCustomGraphicButton::SetShowCaption(bool value) { setAndRepaint(FShowCaption, value); }
void TCustomGraphicButton::SetColor(TColor value) { setAndRepaint(FColor, value); }
void TCustomGraphicButton::SetFontColor(TColor value) { setAndRepaint(FFontColor, value); }

void TCustomGraphicButton::SetFrameStyle(TFrameStyle value) { setAndRepaint(FFrameStyle, value); }
void TCustomGraphicButton::SetLayout(TLayout value) { setAndRepaint(FLayout, value); }

void TCustomGraphicButton::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    // Alt with the character after "&", as Qt's own buttons do.
    FAccelerator->setKey(QKeySequence::mnemonic(value));
    update();
}

void TCustomGraphicButton::Click()
{
    if (FOnClick)
        FOnClick(this);
}

void TCustomGraphicButton::DialogChar()
{
    // Neither CanClick nor the toggle state play a part here.
    if (isEnabled() && isVisible())
        Click();
}

void TCustomGraphicButton::DrawButton(bool Pressed)
{
    FRequestedLook = Pressed;
    repaint();
    // Without a visible window there was nothing to show; a later paint
    // must show Down's look, not this one.
    FRequestedLook.reset();
}

void TCustomGraphicButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTo(painter, FRequestedLook.value_or(FDown));
}

void TCustomGraphicButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
}

// The button shows no focus; QWidget's own handlers would schedule a paint
// that overdraws the look of a press in progress.
void TCustomGraphicButton::focusInEvent(QFocusEvent *) {}
void TCustomGraphicButton::focusOutEvent(QFocusEvent *) {}

void TCustomGraphicButton::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

// Qt turns the second press of a double click into this event; it is a
// press like any other, and there is no double-click event of our own.
void TCustomGraphicButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void TCustomGraphicButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    MouseMove(event->modifiers(), p.x(), p.y());
}

void TCustomGraphicButton::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void TCustomGraphicButton::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (FOnMouseDown)
        FOnMouseDown(this, Button, Shift, X, Y);
    if (Button != Qt::LeftButton || !isEnabled() || !FCanClick)
        return;
    MouseClick = true;
    if (!(FAllowAllUp && FDown))
        DrawButton(true);
    SelectFlag = true;
}

void TCustomGraphicButton::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (FOnMouseMove)
        FOnMouseMove(this, Shift, X, Y);
    if (!MouseClick)
        return;
    const bool inside = X >= 0 && X <= width() - 1 && Y >= 0 && Y <= height() - 1;
    if (inside && !SelectFlag) {
        if (!FDown)
            DrawButton(true);
        SelectFlag = true;
    } else if (!inside && SelectFlag) {
        if (!FDown)
            DrawButton(false);
        SelectFlag = false;
    }
}

void TCustomGraphicButton::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (FOnMouseUp)
        FOnMouseUp(this, Button, Shift, X, Y);
    if (!MouseClick)
        return;
    MouseClick = false;
    const bool selected = SelectFlag;
    // Cleared before Click: its handler may close the window or start
    // another press.
    SelectFlag = false;
    if (FAllowAllUp && selected) {
        if (FDown)
            DrawButton(false);
        FDown = !FDown;
    }
    if (!FAllowAllUp && selected)
        DrawButton(false);
    if (selected)
        Click();
}

TGraphicButton::TGraphicButton(QWidget *parent)
    : TCustomGraphicButton(parent)
{
}
