/*
 * Checks TUpDownEdit, a line edit with a TUpDown arrow pair, by sending real key and mouse input
 * to a shown, active window. The fixture builds the window with the box and a second QLineEdit
 * that can take the focus, sets the range to 1..10 with value 1 and step 1, and records each value
 * the OnChange callback reports in changes. Helpers type over the whole text, move the focus away,
 * paste over a selection and click an arrow at its mapped centre. The tests then compare the text,
 * Value() and the list of reported values.
 */
#include <gtest/gtest.h>

#include "controls/UpDown.h"
#include "controls/UpDownEdit.h"
#include "support/RealDialogs.h"
#include "support/ScriptedAnswerer.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {
// A window with the box where the editor has it and a second field to take
// the focus. Keys go to the box, the mouse to the window.
class UpDownEditTest : public ::testing::Test
{
protected:
    // Waits for the window to be exposed and active before focusing the box, so later key clicks
    // reach a focused widget. Min, Max, Value and Step are set before the callback is installed,
    // so these writes add nothing to changes.
    void SetUp() override
    {
        window.resize(240, 40);
        edit = new TUpDownEdit(&window);
        edit->setGeometry(31, 4, 47, 24);
        other = new QLineEdit(&window);
        other->setGeometry(120, 4, 80, 24);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // As the editor's boxes are set up.
        edit->SetMin(1);
        edit->SetMax(10);
        edit->SetValue(1);
        edit->SetStep(1);
        // Each report must come from the box itself; the value read at that moment is appended, so
        // a test can compare the whole sequence of reported values.
        edit->SetOnChange([this](QObject *sender) {
            EXPECT_EQ(sender, edit);
            changes.append(edit->Value());
        });
    }

    // Select-all and Backspace empty the box before typing, and an empty string leaves it empty.
    // Each character goes through the box's own key handling, so a value can be reported after
    // every keystroke.
    void replaceAllBy(const QString &typed)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
    }
    // processEvents lets the focus-out reach the box before the caller checks its text or the
    // reported changes.
    void loseFocus()
    {
        other->setFocus();
        QCoreApplication::processEvents();
    }
    // Ctrl+V over a full selection, so the cleaned clipboard text replaces the whole content.
    void pasteOver(const QString &clipboard)
    {
        QGuiApplication::clipboard()->setText(clipboard);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    // Clicks go to the window handle, so the centre of the arrow's rectangle is mapped from
    // TUpDown coordinates into window coordinates.
    QPoint arrowPoint(bool up) const
    {
        const TUpDown *arrows = edit->UpDown();
        const QRect r = up ? arrows->upArrowRect() : arrows->downArrowRect();
        return arrows->mapTo(&window, r.center());
    }
    void clickArrow(bool up) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, arrowPoint(up)); }

    // Declared before the window: closing the window takes the focus from
    // the box, which still reports its change.
    QList<int> changes;
    QWidget window;
    TUpDownEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};
} // namespace

// Without SetMin or SetMax the box starts at the range 0..10, with value 0, step 1 and the text
// "0".
TEST(UpDownEdit, StateAfterConstruction)
{
    TUpDownEdit edit;
    EXPECT_EQ(edit.Min(), 0);
    EXPECT_EQ(edit.Max(), 10);
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_EQ(edit.Step(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
}

// The arrows may sit at most two pixels inside the right edge and must cover all but six pixels of
// the height.
TEST_F(UpDownEditTest, ArrowsSitInsideTheRightEdgeAndTextStaysLeftOfThem)
{
    const QRect arrows = edit->UpDown()->geometry();
    EXPECT_EQ(arrows.width(), TUpDownEdit::ArrowWidth);
    EXPECT_LE(arrows.right(), edit->width() - 1);
    EXPECT_GE(arrows.right(), edit->width() - 3) << "flush with the right edge inside the border";
    EXPECT_GE(arrows.height(), edit->height() - 6) << "the whole inner height";
    EXPECT_TRUE(edit->UpDown()->isVisible());

    // Max is raised so that 1234567890 is in range; in a 47-pixel box the ten digits force
    // QLineEdit to scroll, and the cursor must still end left of the arrows.
    edit->SetMax(2000000000);
    replaceAllBy(QStringLiteral("1234567890"));
    edit->repaint(); // QLineEdit scrolls its text when it paints
    EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().right(), arrows.left());
}

// The typed text stays as typed while Value() reads a cleaned, clamped number. For example, "1-5"
// in 0..20 reads 15, "--5" reads -5, and "-50" in -10..10 is clamped to -10.
TEST_F(UpDownEditTest, TypedTextIsCleanedAndClamped)
{
    struct Case
    {
        const char *typed;
        int min, max, value;
    };
    const Case cases[] = {
        {"+", 1, 10, 1},    {"-", -10, 10, 0}, {"--5", -10, 10, -5}, {"5-", -10, 10, 5},
        {"+7", -10, 10, 7}, {"1-5", 0, 20, 15}, {"-50", -10, 10, -10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The range changes per case while the box keeps the focus; replaceAllBy wipes the
        // previous case's text first.
        edit->SetMin(c.min);
        edit->SetMax(c.max);
        replaceAllBy(QString::fromLatin1(c.typed));
        changes.clear();
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed)) << "the text is not rewritten while typing";
        EXPECT_EQ(edit->Value(), c.value);
    }
}

// An empty text reads as Min, here 1, while it still shows empty. Only the focus loss writes "1"
// into the box.
TEST_F(UpDownEditTest, EmptyTextReadsAsMinUntilFocusLossShowsIt)
{
    replaceAllBy(QString());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(edit->Value(), 1);
    loseFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
}

// Typing "2" over the selected "1" reports 2; "25" is above Max, so 10 is reported while "25"
// stays shown. On focus loss the text becomes "10", and 10 is reported again because the text
// changed.
TEST_F(UpDownEditTest, OverTheMaximumShowsUntilFocusLoss)
{
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("25"));
    EXPECT_EQ(changes, (QList<int>{2, 10}));
    EXPECT_EQ(edit->text(), QStringLiteral("25"));
    loseFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    EXPECT_EQ(changes, (QList<int>{2, 10, 10}));

    // A second focus round trip with "10" already shown changes no text and must report nothing.
    edit->setFocus();
    QCoreApplication::processEvents();
    loseFocus();
    EXPECT_EQ(changes.size(), 3) << "a focus loss that changes no text fires nothing";
}

// Max is raised so no pasted number is clamped. Blanks and line breaks are dropped and the text is
// cut at a character that cannot be part of a number: "1 000" shows "1000", "-3x" shows "-3".
TEST_F(UpDownEditTest, PastedTextIsCleaned)
{
    edit->SetMax(100000);
    struct Case
    {
        const char *clipboard;
        const char *shown;
    };
    const Case cases[] = {{"abc", "0"}, {"  42\r\n", "42"}, {"1 000", "1000"}, {"-3x", "-3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clipboard);
        pasteOver(QString::fromLatin1(c.clipboard));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
    }

    // With no selection, Shift+Insert inserts at the cursor: "1" with the cursor at the end plus
    // "2" gives "12", value 12.
    edit->setText(QStringLiteral("1"));
    edit->end(false);
    QGuiApplication::clipboard()->setText(QStringLiteral("2"));
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12")) << "inserted at the cursor";
    EXPECT_EQ(edit->Value(), 12);
}

// In a read-only box the paste neither changes the text nor reports a value.
TEST_F(UpDownEditTest, PasteIntoAReadOnlyBoxChangesNothing)
{
    edit->setReadOnly(true);
    changes.clear();
    pasteOver(QStringLiteral("7"));
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    EXPECT_TRUE(changes.isEmpty());
}

// The paste is reached through the line edit's own context menu rather than a key, and it must
// clean " 7 7" to "77" just like Ctrl+V.
TEST_F(UpDownEditTest, ContextMenuPasteIsCleanedToo)
{
    edit->SetMax(100);
    replaceAllBy(QStringLiteral("25"));
    edit->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral(" 7 7"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(edit, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction *paste = nullptr;
    // Matched by prefix against QLineEdit's translated label, since the menu text can carry more
    // after it.
    for (QAction *action : menu->actions())
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    // The popup is closed so no menu stays open after the test.
    menu->close();
    EXPECT_EQ(edit->text(), QStringLiteral("77")) << "the selection made before the menu is replaced";
}

// Eleven digits exceed the 32-bit int range: the pasted text is shown as is, Value() keeps 5 and
// nothing is reported until the focus loss restores "5".
TEST_F(UpDownEditTest, NumberBeyond32BitsIsReportedAndKeepsTheValue)
{
    test::ScriptedAnswerer answerer;
    edit->SetValue(5);
    changes.clear();
    pasteOver(QStringLiteral("99999999999"));
    // Exactly one message, the one naming the rejected text, must have been reported.
    EXPECT_EQ(answerer.texts(), QStringList{QStringLiteral("'99999999999' ist kein gültiger Integerwert.")});
    EXPECT_EQ(edit->text(), QStringLiteral("99999999999"));
    EXPECT_EQ(edit->Value(), 5);
    EXPECT_TRUE(changes.isEmpty());
    loseFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_EQ(changes, QList<int>{5});
}

// The real error box takes the focus from the box while it reports; that is
// no leaving of the box.
TEST_F(UpDownEditTest, RealErrorBoxTakingTheFocusKeepsTheTypedText)
{
    // The whenModalShows callback reads the box's label, waits up to 10 s for the box to take the
    // focus from the edit, and then closes it.
    test::RealDialogs real;
    edit->SetValue(5);
    changes.clear();
    QString reported;
    bool boxHadFocus = false;
    test::whenModalShows([&](QWidget *box) {
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            reported = label->text();
        // The box is activated by the window system, a moment after it shows.
        boxHadFocus = QTest::qWaitFor([&] { return !edit->hasFocus(); }, 10000);
        // Queued with zero delay and the box as context, so the close runs from the event loop
        // after this callback returns and is skipped if the box is already gone.
        QTimer::singleShot(0, box, [box] { box->close(); });
    });
    pasteOver(QStringLiteral("99999999999"));
    EXPECT_EQ(reported, QStringLiteral("'99999999999' ist kein gültiger Integerwert."));
    EXPECT_TRUE(boxHadFocus);
    EXPECT_EQ(edit->text(), QStringLiteral("99999999999"));
    EXPECT_EQ(edit->Value(), 5);
    EXPECT_TRUE(changes.isEmpty());
    // Leaving the box afterwards still brings the text in line.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    loseFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_EQ(changes, QList<int>{5});
}

// Letters, the dot, the comma and a space are typed at cursor position 1 of "12". Return, Enter,
// Up, Down and Shift+Up follow, and none may change the text, the cursor, the selection or report
// a value.
TEST_F(UpDownEditTest, KeysThatAreNotPartOfANumberDoNothing)
{
    edit->SetMax(1000);
    edit->setText(QStringLiteral("12"));
    edit->setCursorPosition(1);
    changes.clear();
    QTest::keyClicks(edit, QStringLiteral("a.x ,"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(edit, key);
    QTest::keyClick(edit, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_TRUE(changes.isEmpty());

    // Backspace at position 1 removes "1" and Delete removes "2", leaving the box empty.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QString()) << "control keys still edit";
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(edit->text().isEmpty()) << "undo is a text change like any other";
}

// The press steps the value from 1 to 2 at once, and the text follows only on release.
TEST_F(UpDownEditTest, ArrowStepsAndItsReleaseRewritesTheText)
{
    changes.clear();
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, arrowPoint(true));
    EXPECT_EQ(edit->Value(), 2);
    EXPECT_EQ(edit->text(), QStringLiteral("1")) << "the text waits for the release";
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, arrowPoint(true));
    EXPECT_EQ(edit->text(), QStringLiteral("2"));
    EXPECT_EQ(changes, QList<int>{2});

    // From 2, two clicks on the down arrow go 2 → 1 → 1, because the value stops at Min. The
    // clicks are made while the other field has the focus.
    loseFocus();
    clickArrow(false);
    clickArrow(false);
    EXPECT_EQ(edit->Value(), 1) << "never past the minimum";
    EXPECT_TRUE(edit->hasFocus()) << "the release gives the box the focus";
}

// The typed "25" reads as the clamped 10. The up arrow cannot step past 10, yet it rewrites the
// text to "10" and reports 10 once.
TEST_F(UpDownEditTest, ArrowAtTheMaximumCorrectsATypedText)
{
    edit->SetValue(10);
    replaceAllBy(QStringLiteral("25"));
    changes.clear();
    clickArrow(true);
    EXPECT_EQ(edit->Value(), 10);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    EXPECT_EQ(changes, QList<int>{10});
}

// With step 2 the press goes 1 → 3, and two timeouts of the "repeat" timer go 3 → 5 → 7. The text
// stays "1" until the release stops the timer and writes "7".
TEST_F(UpDownEditTest, HoldingAnArrowRepeatsWithoutTouchingTheText)
{
    edit->SetStep(2);
    auto *repeat = edit->UpDown()->findChild<QTimer *>(QStringLiteral("repeat"));
    ASSERT_NE(repeat, nullptr);
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, arrowPoint(true));
    EXPECT_TRUE(repeat->isActive());
    for (int i = 0; i < 2; ++i)
        QMetaObject::invokeMethod(repeat, "timeout");
    EXPECT_EQ(edit->Value(), 7);
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, arrowPoint(true));
    EXPECT_FALSE(repeat->isActive());
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
}

// 99 is clamped to Max 10. Raising Min to 20 above Max 10 leaves the value at Min, 20.
TEST_F(UpDownEditTest, ValueWritesAreClamped)
{
    edit->SetValue(99);
    EXPECT_EQ(edit->Value(), 10);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
    edit->SetMin(20);
    EXPECT_EQ(edit->Value(), 20) << "Min wins over a smaller Max";
    EXPECT_EQ(edit->text(), QStringLiteral("20"));
}

// Rewriting the same range, value and text reports nothing, and SetStep(3) leaves the text alone.
// SetValue(4) changes the text and reports 4 once.
TEST_F(UpDownEditTest, UnchangedWritesFireNothing)
{
    changes.clear();
    edit->SetMin(1);
    edit->SetMax(10);
    edit->SetValue(1);
    edit->SetStep(3);
    edit->setText(QStringLiteral("1"));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(edit->text(), QStringLiteral("1")) << "Step never touches the text";
    edit->SetValue(4);
    EXPECT_EQ(changes, QList<int>{4}) << "a write that changes the text fires";
}

// Read-only and disabled each turn the arrows off; a click on disabled arrows leaves the value at
// 1.
TEST_F(UpDownEditTest, ReadOnlyAndEnabledSwitchTheArrows)
{
    edit->setReadOnly(true);
    EXPECT_FALSE(edit->UpDown()->isEnabled());
    clickArrow(true);
    EXPECT_EQ(edit->Value(), 1);
    edit->setReadOnly(false);
    EXPECT_TRUE(edit->UpDown()->isEnabled());

    edit->setEnabled(false);
    EXPECT_FALSE(edit->UpDown()->isEnabled());
    edit->setEnabled(true);
    EXPECT_TRUE(edit->UpDown()->isEnabled());
}
