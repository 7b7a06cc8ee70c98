#include <gtest/gtest.h>

#include "support/Printers.h"

#include "EditorFixture.h"
#include "support/BrowserScript.h"

#include "controls/UpDownEdit.h"
#include "notes/IconImage.h"
#include "platform/ColorBox.h"
#include "platform/ErrorReport.h"
#include "platform/Image.h"
#include "platform/PageControl.h"
#include "platform/Panel.h"
#include "platform/StringGrid.h"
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

QString writeImage(const test::TempDir &dir, const QString &name, const QColor &colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, QFileInfo(path).suffix().toLower() == q("bmp") ? "BMP" : "JPEG");
    return path;
}

class EditCommands : public EditorTest
{
protected:
    void fillFields(TMainForm &f)
    {
        f.Edit1->setText(q("Einkauf"));
        f.ColorBox1->SetSelected(clYellow);
        f.SetMemoColors(clNavy, clWhite);
        f.Memo1->setPlainText(q("Milch\nBrot"));
        f.GridUpDown2->SetValue(2);
        f.Grid1->SetCell(1, 0, q("$0000FF;rot"));
        f.CheckBox1->setChecked(true);
        f.CheckBox2->setChecked(true);
        f.DateTimePicker1->setDate(QDate(2099, 12, 24));
        f.DateTimePicker2->setTime(QTime(18, 30));
        f.ImageUpDown1->SetValue(7);
        f.PageControl1->SetActivePageIndex(1);
    }
};

TEST_F(EditCommands, WithoutNoteEditAndRemoveDoNothing)
{
    TMainForm &f = open();
    f.Edit1->setText(q("bleibt"));
    f.Button2->click();
    f.Button3->click();
    EXPECT_TRUE(f.NoteForms().empty());
    EXPECT_EQ(f.Edit1->text(), q("bleibt"));
    EXPECT_TRUE(answers.asked().isEmpty());
}

TEST_F(EditCommands, AddCreatesNoteFromEveryField)
{
    TMainForm &f = open();
    fillFields(f);
    f.Button1->click();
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
    EXPECT_EQ(n->MemoText(), q("Milch\r\nBrot"));
    EXPECT_EQ(TableToText(n->Table()), q("8349,2,1,,$0000FF;rot"));
    EXPECT_TRUE(n->GetCheck());
    EXPECT_TRUE(n->GetTargetTimer());
    EXPECT_FALSE(n->GetImageTimer());
    EXPECT_EQ(DateTimeToStr(n->DateTime()), q("24.12.2099 18:30:00"));
    EXPECT_EQ(n->ImageInterval(), 7);
    EXPECT_EQ(n->View(), 1);
    EXPECT_EQ(n->alarmIcon->Picture(), n->clockArmedImage); // armed, not fired
}

TEST_F(EditCommands, DateFromFirstPickerTimeFromSecond)
{
    TMainForm &f = open();
    f.DateTimePicker1->setDate(QDate(2018, 12, 24));
    f.DateTimePicker2->setTime(QTime(18, 30, 0));
    // Whatever time of day the date picker holds does not count.
    EXPECT_EQ(DateTimeToStr(f.pickedDateTime()), q("24.12.2018 18:30:00"));
}

TEST_F(EditCommands, EditChangesTheNoteLastActivated)
{
    TMainForm &f = open();
    f.Edit1->setText(q("A"));
    f.Button1->click();
    f.Edit1->setText(q("B"));
    f.Button1->click();
    ASSERT_EQ(f.NoteForms().size(), 2u);
    EXPECT_EQ(f.NoteForm(), note(1));
    f.Edit1->setText(q("B2"));
    f.Button2->click();
    EXPECT_EQ(note(1)->Caption(), q("B2"));
    EXPECT_EQ(note(0)->Caption(), q("A"));

    note(0)->selectInEditor();
    EXPECT_EQ(f.Edit1->text(), q("A"));
    EXPECT_EQ(f.NoteForm(), note(0));
    note(1)->selectInEditor();
    EXPECT_EQ(f.Edit1->text(), q("B2"));
    f.Edit1->setText(q("B3"));
    f.Button2->click();
    EXPECT_EQ(note(1)->Caption(), q("B3"));
    EXPECT_EQ(note(0)->Caption(), q("A"));
}

TEST_F(EditCommands, ActivationCopiesEverythingIntoTheFields)
{
    TMainForm &f = open();
    fillFields(f);
    f.Button1->click();
    f.Button3->click(); // empties the fields
    ASSERT_TRUE(f.NoteForms().empty());
    fillFields(f);
    f.Button1->click();
    TNoteForm *n = note(0);
    f.Edit1->clear();
    f.ColorBox1->SetSelected(clRed);
    f.Memo1->clear();
    f.GridUpDown2->SetValue(1);
    f.CheckBox1->setChecked(false);
    f.ImageUpDown1->SetValue(1);
    f.PageControl1->SetActivePageIndex(0);
    n->selectInEditor();
    EXPECT_EQ(f.Edit1->text(), q("Einkauf"));
    EXPECT_EQ(f.ColorBox1->Selected(), clYellow);
    EXPECT_EQ(f.memoColor(), clNavy);
    EXPECT_EQ(f.Memo1->toPlainText(), q("Milch\nBrot"));
    EXPECT_EQ(TableToText(f.Grid()), q("8349,2,1,,$0000FF;rot"));
    EXPECT_EQ(f.GridUpDown2->Value(), 2);
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_TRUE(f.CheckBox2->isChecked());
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(2099, 12, 24));
    EXPECT_EQ(f.DateTimePicker2->time(), QTime(18, 30));
    EXPECT_EQ(f.ImageUpDown1->Value(), 7);
    EXPECT_EQ(f.PageControl1->ActivePageIndex(), 1);
}

TEST_F(EditCommands, RemoveDestroysNoteAndEmptiesFields)
{
    TMainForm &f = open();
    fillFields(f);
    f.ImageEdit1->setText(q("/nirgends"));
    f.Button1->click();
    QPointer<TNoteForm> n = note(0);
    f.Button3->click();
    EXPECT_TRUE(n.isNull());
    EXPECT_TRUE(f.NoteForms().empty());
    EXPECT_EQ(f.NoteForm(), nullptr);
    EXPECT_EQ(f.Edit1->text(), q(""));
    EXPECT_FALSE(f.ColorBox1->HasSelection());
    EXPECT_EQ(f.memoColor(), clWindow);
    EXPECT_EQ(f.Memo1->toPlainText(), q(""));
    EXPECT_EQ(TableToText(f.Grid()), q("8349,1,1,"));
    EXPECT_EQ(f.ImageEdit1->text(), q(""));
    EXPECT_EQ(f.ImageUpDown1->Value(), 1);
    EXPECT_FALSE(f.CheckBox1->isChecked());
    EXPECT_FALSE(f.CheckBox2->isChecked());
    EXPECT_FALSE(f.CheckBox3->isChecked());
    // The pickers and the page keep their values.
    EXPECT_EQ(f.DateTimePicker1->date(), QDate(2099, 12, 24));
    EXPECT_EQ(f.PageControl1->ActivePageIndex(), 1);
}

TEST_F(EditCommands, WithoutColourSelectionAddGivesSkyBlueEditKeepsColour)
{
    TMainForm &f = open();
    f.ColorBox1->SetSelected(clRed);
    f.Button1->click();
    f.Button3->click();
    ASSERT_FALSE(f.ColorBox1->HasSelection());
    f.Button1->click();
    EXPECT_EQ(note(0)->TitleColor(), clSkyBlue);
    // An edited note whose colour is not in the list keeps it.
    note(0)->SetTitleColor(0x123456);
    note(0)->selectInEditor();
    EXPECT_FALSE(f.ColorBox1->HasSelection());
    f.Edit1->setText(q("neu"));
    f.Button2->click();
    EXPECT_EQ(note(0)->TitleColor(), 0x123456);
    EXPECT_EQ(note(0)->Caption(), q("neu"));
}

TEST_F(EditCommands, BodyColourReachesNoteOnlyThroughAddOrEdit)
{
    TMainForm &f = open();
    f.Button1->click();
    dialogs.colors.append(QColor(0, 0, 128));
    f.MemoButton1->click();
    EXPECT_EQ(dialogs.colorInitials.value(0), toQColor(clWindow));
    EXPECT_EQ(f.memoColor(), clNavy);
    EXPECT_EQ(f.Memo1->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(note(0)->MemoColor(), clWindow);
    f.Button2->click();
    EXPECT_EQ(note(0)->MemoColor(), clNavy);
    dialogs.colors.append(std::nullopt); // cancelled: nothing changes
    f.MemoButton1->click();
    EXPECT_EQ(f.memoColor(), clNavy);
}

TEST_F(EditCommands, TableFieldsLive)
{
    TMainForm &f = open();
    f.show();
    f.PageControl1->SetActivePageIndex(1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.GridUpDown1->SetValue(2);
    f.GridUpDown2->SetValue(2);
    EXPECT_EQ(f.Grid1->RowCount(), 2);
    f.Grid1->SetCell(1, 1, q("unten"));
    const QRect cell = f.Grid1->CellRect(1, 1);
    QTest::mouseClick(f.Grid1, Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(f.GridEdit1->text(), q("unten"));
    EXPECT_TRUE(f.GridEdit1->hasFocus());
    f.GridEdit1->selectAll();
    QTest::keyClicks(f.GridEdit1, q("$0000FF;x"));
    EXPECT_EQ(f.Grid1->Cell(1, 1), q("$0000FF;x"));
    QImage image(f.Grid1->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    f.Grid1->paintTo(painter);
    painter.end();
    EXPECT_EQ(image.pixel(cell.topLeft() + QPoint(1, 1)), qRgb(255, 0, 0));
    // Rows 2 to 3: an empty row, and the rows fill the grid again.
    const int height = f.Grid1->height();
    f.GridUpDown1->SetValue(3);
    EXPECT_EQ(f.Grid1->RowCount(), 3);
    EXPECT_EQ(f.Grid1->Cell(0, 2), q(""));
    EXPECT_EQ(f.Grid1->RowHeight(0) + f.Grid1->RowHeight(1) + f.Grid1->RowHeight(2) + 2, height);
}

TEST_F(EditCommands, PictureFolderPreviewAndSlideShow)
{
    writeImage(dir, q("Bilder/b.jpg"), Qt::blue);
    writeImage(dir, q("Bilder/A.bmp"), Qt::green);
    TMainForm &f = open();
    f.ImageEdit1->setText(dir.file(q("Bilder")));
    ASSERT_FALSE(f.Image1->Picture().isNull());
    EXPECT_EQ(f.Image1->Picture().pixelColor(2, 2), QColor(Qt::green)); // A.bmp sorts first
    f.CheckBox3->setChecked(true);
    f.ImageUpDown1->SetValue(5);
    f.PageControl1->SetActivePageIndex(2);
    f.Button1->click();
    TNoteForm *n = note(0);
    EXPECT_TRUE(n->GetImageTimer());
    EXPECT_EQ(n->SlideIndex(), 0);
    EXPECT_EQ(n->pictureView->Picture().pixelColor(2, 2), QColor(Qt::green));
    n->showNextSlide();
    EXPECT_EQ(n->SlideIndex(), 1);
}

TEST_F(EditCommands, TypedPathOfNonPictureReportsAndKeepsPreview)
{
    writeImage(dir, q("gut.bmp"), Qt::green);
    dir.write(q("text.jpg"), "kein Bild");
    TMainForm &f = open();
    f.ImageEdit1->setText(dir.file(q("gut.bmp")));
    ASSERT_FALSE(f.Image1->Picture().isNull());
    // As when the path is pasted into the field: one change, inside the event loop's guard.
    runGuarded([&] { f.ImageEdit1->setText(dir.file(q("text.jpg"))); });
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_EQ(answers.asked()[0].icon, MsgIcon::Error);
    EXPECT_EQ(f.Image1->Picture().pixelColor(2, 2), QColor(Qt::green));
}

TEST_F(EditCommands, FailingPictureStillCompletesTheNote)
{
    dir.write(q("text.jpg"), "kein Bild");
    TMainForm &f = open();
    runGuarded([&] { f.ImageEdit1->setText(dir.file(q("text.jpg"))); });
    answers.clear();
    f.Edit1->setText(q("mit Fehler"));
    f.CheckBox1->setChecked(true);
    f.Button1->click();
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
    f.ImageEdit1->setText(picture);
    dialogs.files.append(q("/tmp/anderes.bmp"));
    f.ImageSpeed2->click();
    EXPECT_EQ(dialogs.fileInitials, QStringList{picture});
    EXPECT_EQ(f.ImageEdit1->text(), q("/tmp/anderes.bmp"));
    f.ImageEdit1->setText(q("/gibt/es/nicht"));
    dialogs.files.append(std::nullopt);
    f.ImageSpeed2->click();
    EXPECT_EQ(dialogs.fileInitials.value(1), q(""));
    EXPECT_EQ(f.ImageEdit1->text(), q("/gibt/es/nicht"));
}

TEST_F(EditCommands, TodayAndNowButtons)
{
    TMainForm &f = open();
    f.DateTimePicker1->setDate(QDate(2000, 1, 1));
    f.DateTimePicker2->setTime(QTime(1, 2, 3));
    f.SpeedButton1->click();
    EXPECT_EQ(f.DateTimePicker1->date(), QDate::currentDate());
    EXPECT_EQ(f.DateTimePicker2->time(), QTime(1, 2, 3));
    f.SpeedButton2->click();
    EXPECT_LE(std::abs(f.DateTimePicker2->time().secsTo(QTime::currentTime())), 2);
}

} // namespace

namespace {

TEST_F(EditCommands, FolderButtonStartsAtTheFieldsFolderAndTakesTheChoice)
{
    QDir().mkpath(dir.file(q("Bilder/Urlaub")));
    TMainForm &f = open();
    f.ImageEdit1->setText(dir.file(q("Bilder")));
    QString caption;
    QString startedAt;
    test::BrowserScript script([&](TFolderBrowser &browser) {
        caption = browser.windowTitle();
        startedAt = browser.SelectedPath();
        browser.SelectFolder(dir.file(q("Bilder/Urlaub")));
        browser.accept();
    });
    f.ImageSpeed1->click();
    ASSERT_TRUE(script.ran());
    EXPECT_EQ(caption, q("Ordner"));
    EXPECT_EQ(startedAt, dir.file(q("Bilder")));
    EXPECT_EQ(f.ImageEdit1->text(), dir.file(q("Bilder/Urlaub")));
}

} // namespace
