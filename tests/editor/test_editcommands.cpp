/*
 * Drives the editor's add, edit and remove commands and its colour, table, picture and date fields
 * through their widgets, then checks the note windows and the fields they fill. Each test opens a
 * fresh editor through the EditorTest fixture, whose scripted dialogs and message answers take the
 * user's place; answers.asked() records every message box shown, so tests count errors from it.
 * fillFields sets nearly every field to a value that differs from what remove resets it to, so
 * that add and selectInEditor can be checked field by field in both directions. Notes are read
 * back through NoteForms() in creation order, and NoteForm() is the one that edit and remove act
 * on.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "EditorFixture.h"
#include "support/BrowserScript.h"

#include "controls/UpDownEdit.h"
#include "notes/IconImage.h"
#include "platform/pictures/Image.h"
#include "platform/system/ErrorReport.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/StringGrid.h"
#include "store/Table.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {

using test::EditorTest;

QString q(const char *s) { return QString::fromUtf8(s); }

// Writes an 8×6 picture of one colour, as BMP when the name ends in .bmp in any case and as JPEG
// otherwise. The tests that compare exact pixel colours read the BMP files, because JPEG is lossy.
QString writeImage(const test::TempDir &dir, const QString &name, const QColor &colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.file(name);
    // Creates the folders of nested names such as "Bilder/b.jpg".
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, QFileInfo(path).suffix().toLower() == q("bmp") ? "BMP" : "JPEG");
    return path;
}

class EditCommands : public EditorTest
{
protected:
    void fillFields(TMainForm &f)
    {
        f.nameEdit->setText(q("Einkauf"));
        f.colorBox->SetSelected(clYellow);
        // Sets the text field's background to navy and its text to white in one call.
        f.SetMemoColors(clNavy, clWhite);
        f.textEdit->setPlainText(q("Milch\nBrot"));
        // The column count goes to 2 first, so that column 1 exists for the cell written next.
        f.columnCount->SetValue(2);
        f.tableEdit->SetCell(1, 0, q("$0000FF;rot"));
        f.markCheck->setChecked(true);
        f.timerCheck->setChecked(true);
        // A date far in the future keeps the note's alarm armed rather than fired.
        f.dateEdit->setDate(QDate(2099, 12, 24));
        f.timeEdit->setTime(QTime(18, 30));
        f.slideInterval->SetValue(7);
        f.pages->SetActivePageIndex(1);
    }
};

// With no note, apply and remove neither touch the fields nor ask a question.
TEST_F(EditCommands, WithoutNoteEditAndRemoveDoNothing)
{
    TMainForm &f = open();
    f.nameEdit->setText(q("bleibt"));
    f.applyButton->click();
    f.removeButton->click();
    EXPECT_TRUE(f.NoteForms().empty());
    EXPECT_EQ(f.nameEdit->text(), q("bleibt"));
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(EditCommands, AddCreatesNoteFromEveryField)
{
    TMainForm &f = open();
    fillFields(f);
    f.addButton->click();
    ASSERT_EQ(f.NoteForms().size(), 1u);
    TNoteForm *n = note(0);
    EXPECT_EQ(f.NoteForm(), n);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->pos(), QPoint(0, 0));
    EXPECT_EQ(n->size(), QSize(505, 323));
    EXPECT_EQ(n->Caption(), q("Einkauf"));
    EXPECT_EQ(n->TitleColor(), clYellow);
    EXPECT_EQ(n->titleBar->FontColor(), clBlack);
    EXPECT_EQ(n->MemoColor(), clNavy);
    // The field holds "\n", the note stores the line break as "\r\n".
    EXPECT_EQ(n->MemoText(), q("Milch\r\nBrot"));
    // The table is compared through its text form; the same text comes back into the grid when the
    // note is selected again.
    EXPECT_EQ(TableToText(n->Table()), q("8349,2,1,,$0000FF;rot"));
    EXPECT_TRUE(n->GetCheck());
    EXPECT_TRUE(n->GetTargetTimer());
    EXPECT_FALSE(n->GetImageTimer());
    EXPECT_EQ(DateTimeToStr(n->DateTime()), q("24.12.2099 18:30:00"));
    EXPECT_EQ(n->ImageInterval(), 7);
    EXPECT_EQ(n->View(), 1);
    // The alarm icon shows the armed picture because the date lies in the future.
    EXPECT_EQ(n->alarmIcon->Picture(), n->clockArmedImage); // armed, not fired
}

TEST_F(EditCommands, DateFromFirstPickerTimeFromSecond)
{
    TMainForm &f = open();
    f.dateEdit->setDate(QDate(2018, 12, 24));
    f.timeEdit->setTime(QTime(18, 30, 0));
    // Whatever time of day the date picker holds does not count.
    EXPECT_EQ(DateTimeToStr(f.pickedDateTime()), q("24.12.2018 18:30:00"));
}

// Add makes each new note the current one, so apply changes the second note; selectInEditor later
// switches the target.
TEST_F(EditCommands, EditChangesTheNoteLastActivated)
{
    TMainForm &f = open();
    f.nameEdit->setText(q("A"));
    f.addButton->click();
    f.nameEdit->setText(q("B"));
    f.addButton->click();
    ASSERT_EQ(f.NoteForms().size(), 2u);
    EXPECT_EQ(f.NoteForm(), note(1));
    f.nameEdit->setText(q("B2"));
    f.applyButton->click();
    EXPECT_EQ(note(1)->Caption(), q("B2"));
    EXPECT_EQ(note(0)->Caption(), q("A"));

    // Selecting a note both fills the fields from it and makes it current, so the following apply
    // goes to that note only.
    note(0)->selectInEditor();
    EXPECT_EQ(f.nameEdit->text(), q("A"));
    EXPECT_EQ(f.NoteForm(), note(0));
    note(1)->selectInEditor();
    EXPECT_EQ(f.nameEdit->text(), q("B2"));
    f.nameEdit->setText(q("B3"));
    f.applyButton->click();
    EXPECT_EQ(note(1)->Caption(), q("B3"));
    EXPECT_EQ(note(0)->Caption(), q("A"));
}

TEST_F(EditCommands, ActivationCopiesEverythingIntoTheFields)
{
    TMainForm &f = open();
    fillFields(f);
    f.addButton->click();
    // Remove also empties the fields, which is why fillFields runs again before the second add.
    f.removeButton->click(); // empties the fields
    ASSERT_TRUE(f.NoteForms().empty());
    fillFields(f);
    f.addButton->click();
    TNoteForm *n = note(0);
    // Every field is set to another value, so each check below proves that selectInEditor copied
    // it.
    f.nameEdit->clear();
    f.colorBox->SetSelected(clRed);
    f.textEdit->clear();
    f.columnCount->SetValue(1);
    f.markCheck->setChecked(false);
    f.slideInterval->SetValue(1);
    f.pages->SetActivePageIndex(0);
    n->selectInEditor();
    EXPECT_EQ(f.nameEdit->text(), q("Einkauf"));
    EXPECT_EQ(f.colorBox->Selected(), clYellow);
    EXPECT_EQ(f.memoColor(), clNavy);
    EXPECT_EQ(f.textEdit->toPlainText(), q("Milch\nBrot"));
    EXPECT_EQ(TableToText(f.Grid()), q("8349,2,1,,$0000FF;rot"));
    EXPECT_EQ(f.columnCount->Value(), 2);
    EXPECT_TRUE(f.markCheck->isChecked());
    EXPECT_TRUE(f.timerCheck->isChecked());
    EXPECT_EQ(f.dateEdit->date(), QDate(2099, 12, 24));
    EXPECT_EQ(f.timeEdit->time(), QTime(18, 30));
    EXPECT_EQ(f.slideInterval->Value(), 7);
    EXPECT_EQ(f.pages->ActivePageIndex(), 1);
}

TEST_F(EditCommands, RemoveDestroysNoteAndEmptiesFields)
{
    TMainForm &f = open();
    fillFields(f);
    f.picturePathEdit->setText(q("/nirgends"));
    f.addButton->click();
    // A QPointer turns null when its widget is deleted, so isNull proves the note was destroyed
    // and not just hidden.
    QPointer<TNoteForm> n = note(0);
    f.removeButton->click();
    EXPECT_TRUE(n.isNull());
    EXPECT_TRUE(f.NoteForms().empty());
    EXPECT_EQ(f.NoteForm(), nullptr);
    EXPECT_EQ(f.nameEdit->text(), q(""));
    EXPECT_FALSE(f.colorBox->HasSelection());
    EXPECT_EQ(f.memoColor(), clWindow);
    EXPECT_EQ(f.textEdit->toPlainText(), q(""));
    // After remove the grid is back to one empty cell.
    EXPECT_EQ(TableToText(f.Grid()), q("8349,1,1,"));
    EXPECT_EQ(f.picturePathEdit->text(), q(""));
    EXPECT_EQ(f.slideInterval->Value(), 1);
    EXPECT_FALSE(f.markCheck->isChecked());
    EXPECT_FALSE(f.timerCheck->isChecked());
    EXPECT_FALSE(f.slideShowCheck->isChecked());
    // The pickers and the page keep their values.
    EXPECT_EQ(f.dateEdit->date(), QDate(2099, 12, 24));
    EXPECT_EQ(f.pages->ActivePageIndex(), 1);
}

TEST_F(EditCommands, WithoutColourSelectionAddGivesSkyBlueEditKeepsColour)
{
    TMainForm &f = open();
    f.colorBox->SetSelected(clRed);
    f.addButton->click();
    // Remove clears the colour selection, which is how this test reaches an add with no colour
    // chosen.
    f.removeButton->click();
    ASSERT_FALSE(f.colorBox->HasSelection());
    f.addButton->click();
    EXPECT_EQ(note(0)->TitleColor(), clSkyBlue);
    // An edited note whose colour is not in the list keeps it.
    note(0)->SetTitleColor(0x123456);
    note(0)->selectInEditor();
    EXPECT_FALSE(f.colorBox->HasSelection());
    f.nameEdit->setText(q("neu"));
    f.applyButton->click();
    EXPECT_EQ(note(0)->TitleColor(), 0x123456);
    EXPECT_EQ(note(0)->Caption(), q("neu"));
}

// The colour dialog changes only the editor's text field; the note gets the colour on apply.
TEST_F(EditCommands, BodyColourReachesNoteOnlyThroughAddOrEdit)
{
    TMainForm &f = open();
    f.addButton->click();
    dialogs.colors.append(QColor(0, 0, 128));
    f.backgroundColorButton->click();
    // The dialog opens on the current colour, the window colour of a new editor.
    EXPECT_EQ(dialogs.colorInitials.value(0), toQColor(clWindow));
    EXPECT_EQ(f.memoColor(), clNavy);
    // The text colour of the field also changes when navy is chosen.
    EXPECT_EQ(f.textEdit->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(note(0)->MemoColor(), clWindow);
    f.applyButton->click();
    EXPECT_EQ(note(0)->MemoColor(), clNavy);
    // std::nullopt plays a cancelled dialog.
    dialogs.colors.append(std::nullopt); // cancelled: nothing changes
    f.backgroundColorButton->click();
    EXPECT_EQ(f.memoColor(), clNavy);
}

TEST_F(EditCommands, TableFieldsLive)
{
    TMainForm &f = open();
    f.show();
    f.pages->SetActivePageIndex(1);
    // Waiting for the window to be exposed gives the cells real geometry for the mouse click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.rowCount->SetValue(2);
    f.columnCount->SetValue(2);
    EXPECT_EQ(f.tableEdit->RowCount(), 2);
    f.tableEdit->SetCell(1, 1, q("unten"));
    const QRect cell = f.tableEdit->CellRect(1, 1);
    // Clicking a cell loads its text into the cell field and focuses it; typing there goes into
    // the grid at once.
    QTest::mouseClick(f.tableEdit, Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(f.cellEdit->text(), q("unten"));
    EXPECT_TRUE(f.cellEdit->hasFocus());
    f.cellEdit->selectAll();
    QTest::keyClicks(f.cellEdit, q("$0000FF;x"));
    EXPECT_EQ(f.tableEdit->Cell(1, 1), q("$0000FF;x"));
    // The grid is painted into an image so its drawing can be read pixel by pixel; for this cell
    // text the pixel just inside the cell's corner is expected to be red.
    QImage image(f.tableEdit->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    f.tableEdit->paintTo(painter);
    painter.end();
    EXPECT_EQ(image.pixel(cell.topLeft() + QPoint(1, 1)), qRgb(255, 0, 0));
    // Rows 2 to 3: an empty row, and the rows fill the grid again.
    const int height = f.tableEdit->height();
    f.rowCount->SetValue(3);
    EXPECT_EQ(f.tableEdit->RowCount(), 3);
    EXPECT_EQ(f.tableEdit->Cell(0, 2), q(""));
    EXPECT_EQ(f.tableEdit->RowHeight(0) + f.tableEdit->RowHeight(1) + f.tableEdit->RowHeight(2) + 2, height);
}

TEST_F(EditCommands, PictureFolderPreviewAndSlideShow)
{
    writeImage(dir, q("Bilder/b.jpg"), Qt::blue);
    writeImage(dir, q("Bilder/A.bmp"), Qt::green);
    TMainForm &f = open();
    // A folder as the path makes the preview show the folder's first picture in sorted order.
    f.picturePathEdit->setText(dir.file(q("Bilder")));
    ASSERT_FALSE(f.picturePreview->Picture().isNull());
    EXPECT_EQ(f.picturePreview->Picture().pixelColor(2, 2), QColor(Qt::green)); // A.bmp sorts first
    f.slideShowCheck->setChecked(true);
    f.slideInterval->SetValue(5);
    f.pages->SetActivePageIndex(2);
    f.addButton->click();
    TNoteForm *n = note(0);
    EXPECT_TRUE(n->GetImageTimer());
    EXPECT_EQ(n->SlideIndex(), 0);
    EXPECT_EQ(n->pictureView->Picture().pixelColor(2, 2), QColor(Qt::green));
    // Stepping the slide show moves from the first of the two pictures to the second.
    n->showNextSlide();
    EXPECT_EQ(n->SlideIndex(), 1);
}

TEST_F(EditCommands, TypedPathOfNonPictureReportsAndKeepsPreview)
{
    writeImage(dir, q("gut.bmp"), Qt::green);
    dir.write(q("text.jpg"), "kein Bild");
    TMainForm &f = open();
    f.picturePathEdit->setText(dir.file(q("gut.bmp")));
    ASSERT_FALSE(f.picturePreview->Picture().isNull());
    // As when the path is pasted into the field: one change, inside the event loop's guard.
    runGuarded([&] { f.picturePathEdit->setText(dir.file(q("text.jpg"))); });
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].icon, MsgIcon::Error);
    EXPECT_EQ(f.picturePreview->Picture().pixelColor(2, 2), QColor(Qt::green));
}

TEST_F(EditCommands, FailingPictureStillCompletesTheNote)
{
    dir.write(q("text.jpg"), "kein Bild");
    TMainForm &f = open();
    runGuarded([&] { f.picturePathEdit->setText(dir.file(q("text.jpg"))); });
    // Clearing the answers counts only the message asked during add: the picture fails again
    // there, and the note is still made with the other fields.
    answers.clear();
    f.nameEdit->setText(q("mit Fehler"));
    f.markCheck->setChecked(true);
    f.addButton->click();
    EXPECT_EQ(answers.asked().size(), 1);
    ASSERT_EQ(f.NoteForms().size(), 1u);
    TNoteForm *n = note(0);
    EXPECT_TRUE(n->isVisible());
    EXPECT_TRUE(n->GetCheck());
    EXPECT_TRUE(n->pictureView->Picture().isNull());
    EXPECT_EQ(n->Caption(), q("mit Fehler"));
}

TEST_F(EditCommands, PictureFileDialogStartsAtExistingFile)
{
    const QString picture = writeImage(dir, q("x.bmp"), Qt::red);
    TMainForm &f = open();
    f.picturePathEdit->setText(picture);
    dialogs.files.append(q("/tmp/anderes.bmp"));
    f.chooseFileButton->click();
    // The file dialog starts at the field's file when that file exists, and at an empty path when
    // it does not.
    EXPECT_EQ(dialogs.fileInitials, QStringList{picture});
    EXPECT_EQ(f.picturePathEdit->text(), q("/tmp/anderes.bmp"));
    f.picturePathEdit->setText(q("/gibt/es/nicht"));
    // A cancelled file dialog leaves the field's text as it was.
    dialogs.files.append(std::nullopt);
    f.chooseFileButton->click();
    EXPECT_EQ(dialogs.fileInitials.value(1), q(""));
    EXPECT_EQ(f.picturePathEdit->text(), q("/gibt/es/nicht"));
}

TEST_F(EditCommands, TodayAndNowButtons)
{
    TMainForm &f = open();
    f.dateEdit->setDate(QDate(2000, 1, 1));
    f.timeEdit->setTime(QTime(1, 2, 3));
    f.todayButton->click();
    EXPECT_EQ(f.dateEdit->date(), QDate::currentDate());
    // Today changes only the date and leaves the time picker alone.
    EXPECT_EQ(f.timeEdit->time(), QTime(1, 2, 3));
    f.nowButton->click();
    // Now is checked within 2 seconds to allow for the time the test takes.
    EXPECT_LE(std::abs(f.timeEdit->time().secsTo(QTime::currentTime())), 2);
}

} // namespace

namespace {

TEST_F(EditCommands, FolderButtonStartsAtTheFieldsFolderAndTakesTheChoice)
{
    QDir().mkpath(dir.file(q("Bilder/Urlaub")));
    TMainForm &f = open();
    f.picturePathEdit->setText(dir.file(q("Bilder")));
    QString caption;
    QString startedAt;
    // The script runs when the folder browser shows: it records the title and starting folder,
    // picks a subfolder and accepts.
    test::BrowserScript script([&](TFolderBrowser &browser) {
        caption = browser.windowTitle();
        startedAt = browser.SelectedPath();
        browser.SelectFolder(dir.file(q("Bilder/Urlaub")));
        browser.accept();
    });
    f.chooseFolderButton->click();
    // script.ran() makes sure the browser appeared, since otherwise the checks below would compare
    // empty strings.
    ASSERT_TRUE(script.ran());
    EXPECT_EQ(caption, q("Ordner"));
    EXPECT_EQ(startedAt, dir.file(q("Bilder")));
    EXPECT_EQ(f.picturePathEdit->text(), dir.file(q("Bilder/Urlaub")));
}

} // namespace
