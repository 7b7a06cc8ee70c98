#include "controls/UpDownEdit.h"

#include "controls/UpDown.h"
#include "platform/system/ErrorReport.h"
#include "platform/text/Convert.h"
#include "store/Utils.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <utility>

namespace {
// Control characters other than carriage return pass (backspace, the
// clipboard shortcuts, Delete); of the rest only digits and signs.
bool isAllowedChar(QChar c)
{
    if (c == QLatin1Char('\r'))
        return false;
    if (c.category() == QChar::Other_Control)
        return true;
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-');
}

bool allAllowed(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isAllowedChar);
}
} // namespace

TUpDownEdit::TUpDownEdit(QWidget *parent)
    : QLineEdit(parent)
    , FUpDown(new TUpDown(this))
{
    FUpDown->SetMin(0);
    FUpDown->SetMax(10);
    FUpDown->SetPosition(0);
    FUpDown->SetOnMouseUp([this] { ArrowsMouseUp(); });
    // A drop would bypass both the character filter and the paste cleaning.
    setAcceptDrops(false);
    connect(this, &QLineEdit::textChanged, this, &TUpDownEdit::TextChanged);
    setText(QStringLiteral("0"));
    FitTextRect();
    PlaceArrows();
    SyncArrows();
}

TUpDownEdit::~TUpDownEdit()
{
    delete FUpDown;
    FUpDown = nullptr;
}

int TUpDownEdit::Min() const { return FUpDown->Min(); }
int TUpDownEdit::Max() const { return FUpDown->Max(); }
int TUpDownEdit::Step() const { return FUpDown->Increment(); }

int TUpDownEdit::Value() const
{
    return std::max(std::min(FUpDown->Position(), FUpDown->Max()), FUpDown->Min());
}

void TUpDownEdit::ShowValue()
{
    setText(IntToStr(FUpDown->Position()));
}

void TUpDownEdit::SetMin(int value)
{
    if (value == FUpDown->Min())
        return;
    FUpDown->SetMin(value);
    ShowValue();
}

void TUpDownEdit::SetMax(int value)
{
    if (value == FUpDown->Max())
        return;
    FUpDown->SetMax(value);
    ShowValue();
}

void TUpDownEdit::SetValue(int value)
{
    if (value == FUpDown->Position())
        return;
    FUpDown->SetPosition(value);
    ShowValue();
}

void TUpDownEdit::SetStep(int value)
{
    FUpDown->SetIncrement(value);
}

void TUpDownEdit::TextChanged()
{
    if (!FUpDown)
        return;
    // The error box of a number too large takes the focus while it reports:
    // that is no leaving of the box, so its text must stay as typed.
    const bool wasReporting = std::exchange(FReporting, true);
    // Called from inside QLineEdit: nothing may escape into Qt.
    runGuarded([this] {
        const std::int32_t number = StrToInt(CleanIntegerText(text()));
        FUpDown->SetPosition(number);
        if (FOnChange)
            FOnChange(this);
    });
    FReporting = wasReporting;
}

void TUpDownEdit::Paste(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    insert(CleanIntegerText(RemoveChar(pasted, QLatin1Char('\r'), true)));
}

void TUpDownEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    // With Ctrl or Meta a key is a command (select all, copy, undo) that
    // some platforms report with its plain letter as text.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!command && !allAllowed(event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TUpDownEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (allAllowed(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QString kept = event->commitString();
    kept.removeIf([](QChar c) { return !isAllowedChar(c); });
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

void TUpDownEdit::focusOutEvent(QFocusEvent *event)
{
    // A context menu takes the focus only for a moment; rewriting the text
    // then would drop the selection its Paste is meant to replace.
    if (FUpDown && event->reason() != Qt::PopupFocusReason && !FReporting)
        ShowValue();
    QLineEdit::focusOutEvent(event);
}

void TUpDownEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    FitTextRect();
    PlaceArrows();
}

void TUpDownEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange
        || event->type() == QEvent::StyleChange)
        SyncArrows();
    if (event->type() == QEvent::StyleChange) {
        FitTextRect();
        PlaceArrows();
    }
}

void TUpDownEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == pasteText) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, [this] { Paste(); });
        }
    }
    menu->popup(event->globalPos());
}

void TUpDownEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the X11 selection.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        Paste(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TUpDownEdit::ArrowsMouseUp()
{
    ShowValue();
    if (isVisible())
        setFocus(Qt::MouseFocusReason);
}

void TUpDownEdit::FitTextRect()
{
    // The text ends two pixels before the arrows, so it never runs under them.
    setTextMargins(0, 0, ArrowWidth + 2, 0);
}

void TUpDownEdit::PlaceArrows()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect client = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    FUpDown->setGeometry(client.left() + client.width() - ArrowWidth, client.top(), ArrowWidth, client.height());
}

void TUpDownEdit::SyncArrows()
{
    // A disabled box disables its children anyway; a read-only one keeps
    // its number from the arrows too.
    FUpDown->setEnabled(!isReadOnly());
}
