/*
 * Checks what the editor shows and where the keyboard goes: standard dialogs and the calendar in
 * German under the C locale, focus in the name field when the editor comes up, the colour list's
 * popup height, and how the date picker draws its text. The dialog tests switch to real dialogs
 * and use whenModalShows to read a modal dialog's texts and reject it before the button's click
 * returns. The date picker test grabs the widget as an image and measures the columns that hold
 * dark pixels inside its text field.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "EditorFixture.h"

#include "platform/widgets/ColorBox.h"
#include "platform/widgets/PageControl.h"
#include "support/RealDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

using test::EditorTest;

QString q(const char *s) { return QString::fromUtf8(s); }

// Every text a user reads in the dialog: labels, buttons and their tooltips.
QStringList visibleTexts(QWidget *dialog)
{
    // The window title comes first, then the visible widgets' texts.
    QStringList texts{dialog->windowTitle()};
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        // Hidden widgets are skipped, so only what the user can see is checked.
        if (!w->isVisible())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            texts.append(label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts.append(button->text());
        // A widget can add both its own text and its tooltip.
        if (!w->toolTip().isEmpty())
            texts.append(w->toolTip());
    }
    // QString compares null and empty strings as equal, so both are dropped.
    texts.removeAll(QString());
    return texts;
}

// Opens the dialog with the editor's button, reads it and cancels it.
QStringList textsOfDialogOpenedBy(QAbstractButton *button)
{
    // The real dialogs are used only while this object is in scope.
    test::RealDialogs real;
    QStringList texts;
    test::whenModalShows([&](QWidget *dialog) {
        texts = visibleTexts(dialog);
        // Rejecting closes the dialog as cancelled, so the click returns and nothing in the editor
        // changes.
        qobject_cast<QDialog *>(dialog)->reject();
    });
    button->click();
    return texts;
}

// The whole program is German whatever the locale it runs under; the tests
// run under the C locale.
TEST_F(EditorTest, TheColourDialogSpeaksGerman)
{
    TMainForm &f = open();
    f.show();
    const QStringList texts = textsOfDialogOpenedBy(f.backgroundColorButton);
    ASSERT_FALSE(texts.isEmpty());
    // Finding "Abbrechen" proves the translation is loaded, since the absence of the English texts
    // alone would also pass for a dialog with no texts.
    EXPECT_TRUE(texts.contains(q("Abbrechen"))) << texts.join(u'|').toStdString();
    for (const char *english : {"&Basic colors", "&Custom colors", "&Add to Custom Colors", "&Pick Screen Color",
                                "Cancel", "Hu&e:", "&Sat:", "&Val:", "&Red:", "&Green:", "Bl&ue:", "A&lpha channel:"})
        EXPECT_FALSE(texts.contains(q(english))) << english << " in " << texts.join(u'|').toStdString();
}

TEST_F(EditorTest, ThePictureFileDialogSpeaksGerman)
{
    TMainForm &f = open();
    f.show();
    f.pages->SetActivePageIndex(2);
    const QStringList texts = textsOfDialogOpenedBy(f.chooseFileButton);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.contains(q("Abbrechen"))) << texts.join(u'|').toStdString();
    for (const char *english : {"Look in:", "File &name:", "Files of type:", "&Open", "Cancel", "Back", "Forward",
                                "Parent Directory", "Create New Folder", "List View", "Detail View"})
        EXPECT_FALSE(texts.contains(q(english))) << english << " in " << texts.join(u'|').toStdString();
}

TEST_F(EditorTest, TheCalendarPopupSpeaksGerman)
{
    TMainForm &f = open();
    f.show();
    f.dateEdit->setDate(QDate(2030, 3, 14));
    QCalendarWidget *calendar = f.dateEdit->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    // These are the object names Qt gives the calendar's navigation buttons.
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), q("März"));
    // Qt counts weekdays from Monday as 1.
    EXPECT_EQ(calendar->locale().dayName(1, QLocale::ShortFormat), q("Mo."));
    auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
    ASSERT_NE(previous, nullptr);
    // The tooltip is only required not to be the English one.
    EXPECT_NE(previous->toolTip(), q("Previous Month"));
}

TEST_F(EditorTest, TheEditorTakesTheKeyboardWithTheFocusInName)
{
    TMainForm &f = open();
    f.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(QApplication::focusWidget(), f.nameEdit);
    // Keys typed at the window reach the name.
    for (char c : {'t', 'e', 'e'})
        QTest::keyClick(f.windowHandle(), c);
    EXPECT_EQ(f.nameEdit->text(), q("tee"));
}

TEST_F(EditorTest, EditNotesGivesTheKeyboardToName)
{
    writeNotes("NAME=Einkauf\tX=10\tY=10\r\n");
    TMainForm &f = open();
    f.showAtStart();
    // With a note in the file, showAtStart leaves the editor hidden.
    ASSERT_FALSE(f.isVisible());
    // Another window had the keyboard before.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    // Opening the editor from a note must take the keyboard even though another window was active.
    note(0)->openEditor();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(QApplication::focusWidget(), f.nameEdit);
}

TEST_F(EditorTest, TheColourListShowsSixteenRowsAndScrollsTheRest)
{
    TMainForm &f = open();
    f.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // More colours than VisibleRows are needed for the list to scroll.
    ASSERT_GT(f.colorBox->count(), TColorBox::VisibleRows);
    f.colorBox->showPopup();
    QAbstractItemView *list = f.colorBox->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const int rowHeight = list->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    // The visible list may be one row more or less than VisibleRows, to allow for frames and
    // rounding.
    EXPECT_LE(list->viewport()->height(), (TColorBox::VisibleRows + 1) * rowHeight);
    EXPECT_GE(list->viewport()->height(), (TColorBox::VisibleRows - 1) * rowHeight);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    f.colorBox->hidePopup();
}

// The date's dark pixels inside the picker's text field.
struct TextSpan
{
    // -1 means no dark pixel was found.
    int left = -1;
    int right = -1;
};

TextSpan darkColumns(const QImage &image, const QRect &field)
{
    TextSpan span;
    // Columns are scanned from left to right; the first dark pixel in a column ends that column's
    // scan, so `right` ends at the last column that holds any.
    for (int x = field.left(); x <= field.right(); ++x) {
        for (int y = field.top(); y <= field.bottom(); ++y) {
            // A grey level below 110 counts as part of the text.
            if (qGray(image.pixel(x, y)) < 110) {
                if (span.left < 0)
                    span.left = x;
                span.right = x;
                break;
            }
        }
    }
    return span;
}

TEST_F(EditorTest, TheDatePickerShowsTheWholeDateWithAMarginBeforeItsArrow)
{
    TMainForm &f = open();
    f.showAtStart();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The picker's size is fixed, since the expected spans depend on it.
    ASSERT_EQ(f.dateEdit->size(), QSize(89, 26));
    auto *field = f.dateEdit->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    for (const QDate &date : {QDate(2088, 8, 28), QDate(2030, 12, 31), QDate(2000, 10, 10)}) {
        f.dateEdit->setDate(date);
        // Moving the focus away keeps the text cursor from adding dark pixels.
        f.nameEdit->setFocus(); // no cursor in the field
        const QString text = f.dateEdit->text();
        SCOPED_TRACE(text.toStdString());
        const QImage image = f.dateEdit->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = field->geometry();
        const TextSpan span = darkColumns(image, area);
        ASSERT_GE(span.left, 0);
        // Not scrolled: the whole text is drawn, starting inside the field...
        const int textWidth = field->fontMetrics().boundingRect(text).width();
        // The drawn span may be up to 2 pixels narrower than the font's box around the text.
        EXPECT_GE(span.right - span.left + 1, textWidth - 2)
            << "field " << area.left() << ".." << area.right() << ", text " << span.left << ".." << span.right;
        EXPECT_GT(span.left, area.left());
        // ...and ends at least two pixels before the field does, where the arrow starts.
        EXPECT_LE(span.right, area.right() - 2)
            << "field " << area.left() << ".." << area.right() << ", text " << span.left << ".." << span.right;
        // The arrow's left edge is derived from the picker's width and DateArrowWidth, and the
        // text field must end before it.
        const int arrowLeft = f.dateEdit->width() - TMainForm::DateArrowWidth - 1;
        EXPECT_LE(area.right(), arrowLeft) << "field ends at " << area.right();
    }
}

} // namespace
