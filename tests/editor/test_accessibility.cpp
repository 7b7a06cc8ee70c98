// The editor for users of the keyboard and of screen readers.
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "EditorFixture.h"

#include "controls/GraphicButton.h"
#include "controls/UpDownEdit.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/StringGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {

using test::EditorTest;

// Turns a UTF-8 literal into a QString, so German expected texts with umlauts compare correctly
// against the widgets' QStrings.
QString q(const char *s)
{
    return QString::fromUtf8(s);
}

// Roles a user works with: each must carry a name a screen reader can say.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    // A table counts as one control, while collectUnnamed skips its cells, so a grid needs a name
    // for itself but not one per cell.
    case QAccessible::PageTab: return true;
    default: return false;
    }
}

// Every control below `node` without a name, as "role at depth".
void collectUnnamed(QAccessibleInterface *node, QStringList &unnamed, QStringList &named)
{
    // Walks the whole accessibility tree depth first. An unnamed control is recorded by its
    // widget's class name, or "?" when the interface has no QObject, and a named one by its name,
    // so a failure can print both lists.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        // A null child is skipped, and so is a cell together with everything below it, because the
        // continue also bypasses the recursion.
        if (!child || child->role() == QAccessible::Cell)
            continue;
        if (isControl(child->role())) {
            const QString name = child->text(QAccessible::Name);
            QObject *object = child->object();
            const QString what = object ? QString::fromLatin1(object->metaObject()->className()) : q("?");
            // A name of only blanks counts as missing, since a reader would have nothing to say
            // for it.
            if (name.trimmed().isEmpty())
                unnamed.append(what);
            else
                named.append(name);
        }
        // Recursion runs for every non-cell child, controls included, so controls nested inside
        // other controls are checked too.
        collectUnnamed(child, unnamed, named);
    }
}

TEST_F(EditorTest, ScreenReadersGetEveryControlByItsGermanName)
{
    TMainForm &f = open();
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&f);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), q("Velnor"));
    QStringList unnamed, named;
    collectUnnamed(window, unnamed, named);
    // Comparing with an empty list makes a failure print the unnamed class names; the named ones
    // are appended to help place the gap.
    EXPECT_EQ(unnamed, QStringList()) << "named: " << named.join(q(", ")).toStdString();

    // Names need not be unique: two buttons both read "Beenden", and the text field and the cell
    // field both read "Text".
    const struct

    {
        QWidget *control;
        const char *name;
    } expected[] = {
        {f.closeButton, "Beenden"},
        {f.nameEdit, "Name"},
        {f.textEdit, "Text"},
        {f.backgroundColorButton, "Hintergrundfarbe"},
        {f.tableEdit, "Tabelle"},
        {f.rowCount, "Zeilen"},
        {f.columnCount, "Spalten"},
        {f.cellEdit, "Text"},
        {f.picturePathEdit, "Pfad/Datei"},
        {f.chooseFolderButton, "Ordner wählen"},
        {f.chooseFileButton, "Bilddatei wählen"},
        {f.slideInterval, "Intervall"},
        {f.addButton, "Hinzufügen"},
        {f.applyButton, "Bearbeiten"},
        {f.removeButton, "Entfernen"},
        {f.markCheck, "Markiert"},
        {f.timerCheck, "Timer"},
        {f.dateEdit, "Datum"},
        {f.todayButton, "Heute"},
        {f.timeEdit, "Uhrzeit"},
        {f.nowButton, "Jetzt"},
        {f.slideShowCheck, "Diashow"},
        {f.showNotesButton, "Notizen anzeigen"},
        {f.quitButton, "Beenden"},
        {f.AutoStartCheck, "Ausführen bei Systemstart"},
    };
    for (const auto &each : expected) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(each.control);
        // ASSERT rather than EXPECT because `read` is dereferenced on the next line.
        ASSERT_NE(read, nullptr) << each.name;
        EXPECT_EQ(read->text(QAccessible::Name), q(each.name)) << each.control->metaObject()->className();
    }
    // A field's label points at it, so a reader can also go from one to the
    // other. A list's name is its value on this platform; its label is given this way only.
    const struct
    {
        QWidget *field;
        const char *label;
    } labels[] = {{f.nameEdit, "Name:"}, {f.colorBox, "Farbe:"}, {f.rowCount, "Ze.:"}, {f.slideInterval, "Iv.:"}};
    for (const auto &each : labels) {
        // The label relation lists the interfaces that label this field; exactly one is required,
        // and its name is the label's text with the colon.
        const auto labelled = QAccessible::queryAccessibleInterface(each.field)->relations(QAccessible::Label);
        ASSERT_EQ(labelled.size(), 1) << each.label;
        EXPECT_EQ(labelled.first().first->text(QAccessible::Name), q(each.label));
    }
    // The colour list's accessible name is its current entry, so on a fresh editor it reads as a
    // colour and not as "Farbe".
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f.colorBox)->text(QAccessible::Name), q("Himmelblau"));
}

TEST_F(EditorTest, ScreenReadersCanPressTheTitleBarsCloseButton)
{
    TMainForm &f = open();
    f.show();
    QAccessibleInterface *close = QAccessible::queryAccessibleInterface(f.closeButton);
    ASSERT_EQ(close->role(), QAccessible::Button);
    ASSERT_NE(close->actionInterface(), nullptr);
    // The answer is queued before the press, because the question is asked while doAction runs:
    // exactly one message is recorded when doAction returns.
    answers.push(MsgResult::No);
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(answers.asked()[0].text.startsWith(q("Möchten Sie das Programm wirklich beenden?")));
}

class EditorKeyboard : public EditorTest
{
protected:
    // Shows the editor and waits until the window system makes it active, because hasFocus is only
    // true for a widget in the active window and the tests below check focus.
    TMainForm &openActive()
    {
        TMainForm &f = open();
        f.showAtStart();
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        return f;
    }
};

TEST_F(EditorKeyboard, TabInTheTextMovesToTheNextFieldAndTypesNoTab)
{
    TMainForm &f = openActive();
    f.textEdit->setFocus();
    QTest::keyClicks(f.textEdit, q("Milch"));
    QTest::keyClick(f.textEdit, Qt::Key_Tab);
    EXPECT_FALSE(f.textEdit->hasFocus());
    // The text holds only the typed word: Tab moved the focus instead of inserting a tab
    // character.
    EXPECT_EQ(f.textEdit->toPlainText(), q("Milch"));
    // On to the field after the pages in the editor's keyboard order.
    EXPECT_TRUE(f.slideShowCheck->hasFocus());
    // Backtab from the checkbox returns to the text, which proves the order in both directions and
    // that re-entering adds nothing to the text.
    QTest::keyClick(f.slideShowCheck, Qt::Key_Backtab);
    EXPECT_TRUE(f.textEdit->hasFocus());
    EXPECT_EQ(f.textEdit->toPlainText(), q("Milch"));
}

TEST_F(EditorKeyboard, EnterAndReturnPressTheFocusedButton)
{
    TMainForm &f = openActive();
    // On an empty editor these change nothing; the close question is answered "Nein".
    for (QPushButton *button : {f.applyButton, f.removeButton, f.showNotesButton, f.quitButton}) {
        // Four buttons times two keys, Return and keypad Enter, gives eight presses, each expected
        // to emit clicked exactly once.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            // A fresh spy for each key, so the count is per press and does not accumulate.
            QSignalSpy pressed(button, &QPushButton::clicked);
            button->setFocus();
            QTest::keyClick(button, key);
            EXPECT_EQ(pressed.count(), 1) << button->text().toStdString() << " key " << key;
        }
    }
    // The quit button was pressed twice, yet the editor is still shown, and apply and remove on
    // the empty editor made no note.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.NoteForms().empty());
}

// Whether the window system then leaves the keyboard in the editor is seen
// on a real one (tests/e2e/test_e2e_keyboard.cpp); offscreen activates every window shown.
TEST_F(EditorKeyboard, AfterAddingTheKeyboardStaysInTheEditor)
{
    TMainForm &f = openActive();
    QTest::keyClicks(f.nameEdit, q("Tee"));
    f.addButton->setFocus();
    QTest::keyClick(f.addButton, Qt::Key_Return);
    ASSERT_EQ(f.NoteForms().size(), 1u);
    TNoteForm *added = f.NoteForms().front().get();
    EXPECT_EQ(added->Caption(), q("Tee"));
    EXPECT_TRUE(added->isVisible());
    // The note is shown without activation, so the keyboard can stay in the editor.
    EXPECT_TRUE(added->testAttribute(Qt::WA_ShowWithoutActivating)) << "the window system must not hand it the keys";
    // The added note becomes the one the edit commands act on.
    EXPECT_EQ(f.NoteForm(), added);
}

} // namespace
