/*
 * Sends every message box of the program through showMessage. It either prints the message to
 * standard error and returns the answer of a closed box, hands the request to an installed
 * MessageAnswerer, or builds a TMessageBox with German button texts and runs it modally.
 * gBoxesOpen counts boxes being shown or answered, so dialogOpen reports a box even while a
 * scripted answerer handles it. closeOpenDialogs and dialogOpen scan the top-level widgets for
 * visible QDialogs, which include the message boxes.
 */
#include "platform/widgets/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

#include <cstdio>

namespace {
MessageAnswerer *gAnswerer = nullptr;
int gBoxesOpen = 0;
bool gToStandardError = false;

// Maps each button set to the meaning of a box closed without a click; a yes/no question answers
// No.
MsgResult closedBoxAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
    }
    // Reached only for a value outside the enum.
    return MsgResult::Cancel;
}

// A question without a way out: Qt would make a lone "Nein" the escape
// button, so Escape and the title bar's close would answer it.
class TMessageBox final : public QMessageBox
{
public:
    explicit TMessageBox(QWidget *owner)
        : QMessageBox(owner)
    {
        // A dialog with a close button only; a plain window manager would
        // otherwise add minimise and maximise.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint);
    }

    // Set for yes/no questions, which have no cancel button. Escape and the window close are then
    // swallowed until a button is clicked.
    bool FMustAnswer = false;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Escape is accepted and dropped, so QMessageBox never reaches its escape-button handling.
        if (FMustAnswer && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // A close with no clicked button is ignored; once a button has been clicked, the close
        // that follows goes through.
        if (FMustAnswer && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

// Qt keeps an indent before the text even without an icon; a box without
// one starts its text at the left margin.
void dropIconIndent(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    // The text label is found by the object name QMessageBox gives it; if it or the grid is
    // missing, the box stays as Qt built it.
    auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !text)
        return;
    const int index = grid->indexOf(text);
    if (index < 0)
        return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // Every spacer item is removed. The loop walks backwards so that takeAt does not shift the
    // indices still to visit.
    for (int i = grid->count() - 1; i >= 0; --i) {
        if (grid->itemAt(i)->spacerItem())
            delete grid->takeAt(i);
    }
    grid->removeWidget(text);
    // The label is re-added from column 0 with its span widened by its old start column, so it
    // ends where it ended before. For example, column 1 with span 1 becomes column 0 with span 2.
    grid->addWidget(text, row, 0, rowSpan, column + columnSpan);
}

MsgResult showRealBox(QWidget *owner, const MessageRequest &request)
{
    TMessageBox box(owner);
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    QAbstractButton *yes = nullptr, *no = nullptr, *cancel = nullptr, *ok = nullptr;
    switch (request.buttons) {
    case MsgButtons::Ok:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        // With OK as the escape button, Escape and closing the window both click OK.
        box.setEscapeButton(ok);
        break;
    case MsgButtons::YesNo:
        yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
        // Without a cancel button, the box refuses Escape and closing until Ja or Nein is clicked.
        box.FMustAnswer = true;
        break;
    case MsgButtons::YesNoCancel:
        yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        break;
    }
    if (yes)
        box.setDefaultButton(qobject_cast<QPushButton *>(yes));
    if (request.icon == MsgIcon::None)
        dropIconIndent(box);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked == yes)
        return MsgResult::Yes;
    if (clicked && clicked == no)
        return MsgResult::No;
    if (clicked && clicked == ok)
        return MsgResult::Ok;
    // No button was clicked, for example when closeOpenDialogs rejected the box. A yes/no question
    // answers No, an OK box Ok and the three-button box Cancel, the same as closedBoxAnswer.
    if (request.buttons == MsgButtons::YesNo)
        return MsgResult::No;
    return request.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
}
} // namespace

MessageAnswerer *setMessageAnswerer(MessageAnswerer *answerer)
{
    MessageAnswerer *previous = gAnswerer;
    gAnswerer = answerer;
    return previous;
}

void closeOpenDialogs()
{
    // reject() closes each visible dialog; a running exec() then returns, and showRealBox gives
    // the closed-box answer.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

bool dialogOpen()
{
    // A box counts as open from the moment showMessage starts it, before any window exists, and
    // also while an answerer handles it without a window.
    if (gBoxesOpen > 0 || QApplication::activeModalWidget())
        return true;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            return true;
    }
    return false;
}

bool setMessagesToStandardError(bool on)
{
    const bool previous = gToStandardError;
    gToStandardError = on;
    return previous;
}

MsgResult showMessage(QWidget *owner, const MessageRequest &request)
{
    if (gToStandardError) {
        QString text = request.text;
        // Each CR LF pair becomes a space so the message stays on one line; a lone CR or LF is
        // left as it is.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        const QByteArray line = (request.caption + QLatin1String(": ") + text + QLatin1Char('\n')).toUtf8();
        // The line is written as UTF-8 and flushed at once, so it appears even if the process ends
        // soon after.
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::fflush(stderr);
        // This path never touches gBoxesOpen, so dialogOpen does not report a message printed
        // here.
        return closedBoxAnswer(request.buttons);
    }
    ++gBoxesOpen;
    // The guard decrements the count on every way out, including an exception from the answerer or
    // from exec().
    const auto closed = qScopeGuard([] { --gBoxesOpen; });
    if (gAnswerer)
        return gAnswerer->answer(owner, request);
    return showRealBox(owner, request);
}

QString applicationTitle()
{
    return QStringLiteral("Velnor 1.0");
}
