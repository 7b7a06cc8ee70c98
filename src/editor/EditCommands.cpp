// The editor's commands: adding, changing and removing notes, and the
// fields that feed them.
#include "editor/MainForm.h"

#include "controls/FolderDialogEx.h"
#include "controls/UpDownEdit.h"
#include "notes/NoteForm.h"
#include "notes/PictureFolder.h"
#include "platform/ColorBox.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/Image.h"
#include "platform/PageControl.h"
#include "platform/StringGrid.h"
#include "store/Table.h"
#include "store/Utils.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimeEdit>

#include <exception>

void TMainForm::WriteFieldsTo(TNoteForm &note, bool adding)
{
    note.SetDateTime(pickedDateTime());
    note.SetImageFilePath(ImageEdit1->text());
    note.SetImageInterval(ImageUpDown1->Value());
    note.SetCaption(Edit1->text());
    // With no colour selected (after "Entfernen") a new note gets the
    // default colour and an edited note keeps its own.
    if (ColorBox1->HasSelection())
        note.SetTitleColor(ColorBox1->Selected());
    else if (adding)
        note.SetTitleColor(clSkyBlue);
    note.SetMemoColor(FMemoColor);
    note.SetMemoText(memoText());
    CopyTable(*Grid1, note.Table());
    note.fitTable();
    // A picture that fails is reported, and the note is still completed,
    // with an empty picture, so no half-made note is left unseen.
    try {
        note.SetSlideIndex(LoadPicture(*note.pictureView, ImageEdit1->text(), 0));
    } catch (const std::exception &error) {
        note.pictureView->Clear();
        note.SetSlideIndex(-1);
        reportException(error);
    }
    note.SetCheck(CheckBox1->isChecked());
    // An alarm that cannot be armed is reported once the note is complete
    // and shown, so no half-made, invisible note reaches the notes file.
    std::exception_ptr alarmError;
    try {
        note.SetTargetTimer(CheckBox2->isChecked());
    } catch (...) {
        alarmError = std::current_exception();
    }
    note.SetImageTimer(CheckBox3->isChecked());
    note.SetView(PageControl1->ActivePageIndex());
    note.SetTitleFontColor(ContrastTextColor(note.TitleColor()));
    note.SetMemoFontColor(ContrastTextColor(note.MemoColor()));
    note.show();
    if (alarmError)
        std::rethrow_exception(alarmError);
}

void TMainForm::Button1Click(QObject *)
{
    TNoteForm *note = addNoteWindow();
    // Also when the fields reported an error: the note exists and is shown.
    const auto finish = qScopeGuard([this, note] {
        note->raise();
        note->activateWindow();
        // The window system activates the new note in its own time, which copies
        // it into the fields again; the editor works on it from now on.
        SetNoteForm(note);
        scheduleSave();
    });
    WriteFieldsTo(*note, true);
}

void TMainForm::Button2Click(QObject *)
{
    if (!FNoteForm)
        return;
    const auto finish = qScopeGuard([this] { scheduleSave(); });
    WriteFieldsTo(*FNoteForm, false);
}

void TMainForm::Button3Click(QObject *)
{
    if (!FNoteForm)
        return;
    removeNoteWindow(FNoteForm);
    Edit1->clear();
    ColorBox1->SetSelected(clNone);
    SetMemoColors(clWindow, ContrastTextColor(clWindow));
    SetMemoText(QString());
    ClearTable(*Grid1);
    // The row and column fields show the emptied table's size, so the next
    // change of either starts from what the table really is.
    GridUpDown1->SetValue(1);
    GridUpDown2->SetValue(1);
    fitTable();
    Image1->Clear();
    ImageEdit1->clear();
    ImageUpDown1->SetValue(1);
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    CheckBox3->setChecked(false);
    FNoteForm = nullptr;
    scheduleSave();
}

void TMainForm::MemoButton1Click(QObject *)
{
    const std::optional<QColor> chosen = dialogs().chooseColor(this, toQColor(FMemoColor));
    if (!chosen)
        return;
    const TColor color = fromQColor(*chosen);
    SetMemoColors(color, ContrastTextColor(color));
}

void TMainForm::GridUpDown1Change(QObject *)
{
    Grid1->SetRowCount(GridUpDown1->Value());
    fitTable();
}

void TMainForm::GridUpDown2Change(QObject *)
{
    Grid1->SetColCount(GridUpDown2->Value());
    fitTable();
}

void TMainForm::Grid1MouseDown(Qt::MouseButton, const QPoint &pos)
{
    int col = -1, row = -1;
    if (Grid1->MouseToCell(pos, col, row))
        GridEdit1->setText(Grid1->Cell(col, row));
}

void TMainForm::Grid1MouseUp(Qt::MouseButton, const QPoint &)
{
    GridEdit1->setFocus();
}

void TMainForm::GridEdit1Change(QObject *)
{
    if (FShowingCell)
        return;
    Grid1->SetCell(Grid1->Col(), Grid1->Row(), GridEdit1->text());
}

void TMainForm::ImageSpeed1Click(QObject *)
{
    const QString current = ImageEdit1->text();
    const QString start = QFileInfo(current).isDir() ? current : QString();
    if (FolderDialog1->Execute(QStringLiteral("Ordner"), QStringLiteral("Auswahl:"), start))
        ImageEdit1->setText(FolderDialog1->Folder());
}

void TMainForm::ImageSpeed2Click(QObject *)
{
    const QString current = ImageEdit1->text();
    const QString start = QFileInfo(current).isFile() ? current : QString();
    if (const std::optional<QString> file = dialogs().choosePictureFile(this, start))
        ImageEdit1->setText(*file);
}

void TMainForm::ImageEdit1Change(QObject *)
{
    try {
        LoadPicture(*Image1, ImageEdit1->text(), 0);
    } catch (const std::exception &) {
        // Filled from a note being activated: that note reported the error already.
        if (!FQuietPreview)
            throw;
    }
}

void TMainForm::SpeedButton1Click(QObject *)
{
    DateTimePicker1->setDate(dateOf(Now()));
}

void TMainForm::SpeedButton2Click(QObject *)
{
    DateTimePicker2->setTime(timeOf(Now()));
}
