#pragma once

#include "controls/NotifyEvent.h"

#include <QClipboard>
#include <QLineEdit>

class TUpDown;

// A text box for one whole number with its arrow pair inside the right
// edge. Value is always the shown text's number clamped into [Min, Max];
// the text itself is brought back in line with Value when the box loses the
// focus and when an arrow is released. Only digits and signs can be typed;
// pasted text is cleaned to a number.
//
// OnChange (a std::function, see NotifyEvent.h, set with SetOnChange) fires
// after every change of the text, once Value has been updated from it. A
// text whose number does not fit 32 bits goes to the central error report;
// Value keeps its number and OnChange does not fire. Closing the window
// that holds the box takes the focus from it, which may fire OnChange once
// more: a handler must not use what the window destroys before its QWidget
// base.
class TUpDownEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TUpDownEdit(QWidget *parent = nullptr);
    ~TUpDownEdit() override;

    int Min() const;
    void SetMin(int value);
    int Max() const;
    void SetMax(int value);
    int Value() const;
    void SetValue(int value);
    int Step() const;
    void SetStep(int value);

    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

    // Replaces the selection with the clipboard's text cleaned to a number;
    // nothing in a read-only box. Every paste of the box comes here.
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);

    TUpDown *UpDown() const { return FUpDown; }

    static constexpr int ArrowWidth = 16;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void TextChanged();
    void ArrowsMouseUp();
    void ShowValue();
    void FitTextRect();
    void PlaceArrows();
    void SyncArrows();

    TUpDown *FUpDown = nullptr;
    TNotifyEvent FOnChange;
    bool FReporting = false;
};
