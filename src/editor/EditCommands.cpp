// The editor's commands: adding, changing and removing notes, and the
// fields that feed them.
#include "editor/MainForm.h"

#include "controls/FolderDialogEx.h"
#include "controls/UpDownEdit.h"
#include "editor/RemovedNotesDialog.h"
#include "notes/NoteForm.h"
#include "notes/PictureFolder.h"
#include "platform/pictures/Image.h"
#include "platform/system/Clock.h"
#include "platform/system/ErrorReport.h"
#include "platform/text/DateTime.h"
#include "platform/widgets/ColorBox.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/StringGrid.h"
#include "store/NotesBin.h"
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
    note.SetImageFilePath(picturePathEdit->text());
    note.SetImageInterval(slideInterval->Value());
    note.SetCaption(nameEdit->text());
    // With no colour selected (after "Entfernen") a new note gets the
    // default colour and an edited note keeps its own.
    if (colorBox->HasSelection())
        note.SetTitleColor(colorBox->Selected());
    else if (adding)
        note.SetTitleColor(clSkyBlue);
    note.SetMemoColor(FMemoColor);
    note.SetMemoText(memoText());
    CopyTable(*tableEdit, note.Table());
    note.fitTable();
    // A picture that fails is reported, and the note is still completed,
    // with an empty picture, so no half-made note is left unseen.
    try {
        note.SetSlideIndex(LoadPicture(*note.pictureView, picturePathEdit->text(), 0));
    } catch (const std::exception &error) {
        note.pictureView->Clear();
        note.SetSlideIndex(-1);
        reportException(error);
    }
    note.SetCheck(markCheck->isChecked());
    // An alarm that cannot be armed is reported once the note is complete
    // and shown, so no half-made, invisible note reaches the notes file.
    std::exception_ptr alarmError;
    try {
        note.SetTargetTimer(timerCheck->isChecked());
    } catch (...) {
        alarmError = std::current_exception();
    }
    note.SetImageTimer(slideShowCheck->isChecked());
    note.SetView(pages->ActivePageIndex());
    note.SetTitleFontColor(ContrastTextColor(note.TitleColor()));
    note.SetMemoFontColor(ContrastTextColor(note.MemoColor()));
    note.show();
    if (alarmError)
        std::rethrow_exception(alarmError);
}

void TMainForm::addNote()
{
    TNoteForm *note = addNoteWindow();
    // Also when the fields reported an error: the note exists and is shown.
    const auto finish = qScopeGuard([this, note] {
        takeFromWindow(note);
        // The keyboard stays in the editor: a note never takes it by appearing.
        note->raise();
        SetNoteForm(note);
        FFieldsFilled = fieldsState();
        scheduleSave();
    });
    WriteFieldsTo(*note, true);
}

void TMainForm::applyToNote()
{
    if (!FNoteForm)
        return;
    const auto finish = qScopeGuard([this, note = FNoteForm] {
        takeFromWindow(note);
        FFieldsFilled = fieldsState();
        scheduleSave();
    });
    WriteFieldsTo(*FNoteForm, false);
}

void TMainForm::removeNote()
{
    if (!FNoteForm)
        return;
    // Into the bin first: a note that cannot be kept there stays where it is.
    takeFromWindow(FNoteForm);
    if (const auto record = FRecordOf.find(FNoteForm); record != FRecordOf.end())
        TNotesBin(binFileFor(FNotesFile)).add(FDocument.find(record->second)->line, QDateTime::currentDateTime());
    removeNoteWindow(FNoteForm);
    nameEdit->clear();
    colorBox->SetSelected(clNone);
    SetMemoColors(clWindow, ContrastTextColor(clWindow));
    SetMemoText(QString());
    ClearTable(*tableEdit);
    // The row and column fields show the emptied table's size, so the next
    // change of either starts from what the table really is.
    rowCount->SetValue(1);
    columnCount->SetValue(1);
    fitTable();
    picturePreview->Clear();
    picturePathEdit->clear();
    slideInterval->SetValue(1);
    markCheck->setChecked(false);
    timerCheck->setChecked(false);
    slideShowCheck->setChecked(false);
    FNoteForm = nullptr;
    FFieldsFilled = fieldsState();
    scheduleSave();
}

void TMainForm::chooseBackgroundColor()
{
    const std::optional<QColor> chosen = dialogs().chooseColor(this, toQColor(FMemoColor));
    if (!chosen)
        return;
    const TColor color = fromQColor(*chosen);
    SetMemoColors(color, ContrastTextColor(color));
}

void TMainForm::applyRowCount()
{
    tableEdit->SetRowCount(rowCount->Value());
    fitTable();
}

void TMainForm::applyColumnCount()
{
    tableEdit->SetColCount(columnCount->Value());
    fitTable();
}

void TMainForm::pickCell(const QPoint &pos)
{
    int col = -1, row = -1;
    if (tableEdit->MouseToCell(pos, col, row))
        cellEdit->setText(tableEdit->Cell(col, row));
}

void TMainForm::focusCellEdit()
{
    cellEdit->setFocus();
}

void TMainForm::writeCell()
{
    if (FShowingCell)
        return;
    tableEdit->SetCell(tableEdit->Col(), tableEdit->Row(), cellEdit->text());
}

void TMainForm::chooseFolder()
{
    const QString current = picturePathEdit->text();
    const QString start = QFileInfo(current).isDir() ? current : QString();
    if (folderDialog->Execute(QStringLiteral("Ordner"), QStringLiteral("Auswahl:"), start))
        picturePathEdit->setText(folderDialog->Folder());
}

void TMainForm::chooseFile()
{
    const QString current = picturePathEdit->text();
    const QString start = QFileInfo(current).isFile() ? current : QString();
    if (const std::optional<QString> file = dialogs().choosePictureFile(this, start))
        picturePathEdit->setText(*file);
}

void TMainForm::previewPicture()
{
    try {
        LoadPicture(*picturePreview, picturePathEdit->text(), 0);
    } catch (const std::exception &) {
        // Filled from a note being activated: that note reported the error already.
        if (!FQuietPreview)
            throw;
    }
}

void TMainForm::setToday()
{
    dateEdit->setDate(dateOf(Now()));
}

void TMainForm::setNow()
{
    timeEdit->setTime(timeOf(Now()));
}

QString TMainForm::fieldsState() const
{
    QStringList parts;
    parts << nameEdit->text() << QString::number(colorBox->HasSelection()) << colorToHex(colorBox->Selected())
          << colorToHex(FMemoColor) << memoText() << TableToText(*tableEdit) << QString::number(markCheck->isChecked())
          << QString::number(timerCheck->isChecked()) << QString::number(pickedDateTime(), 'g', 17)
          << picturePathEdit->text() << QString::number(slideInterval->Value())
          << QString::number(slideShowCheck->isChecked()) << QString::number(pages->ActivePageIndex());
    return parts.join(QChar(0));
}

void TMainForm::FieldsFilled()
{
    FFieldsFilled = fieldsState();
}

void TMainForm::ShowRemovedNotes()
{
    if (!FRemovedNotes) {
        FRemovedNotes = new TRemovedNotesDialog(
            binFileFor(FNotesFile), historyFolderFor(FNotesFile), [this](const QString &line) { restoreNote(line); });
        FRemovedNotes->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        FRemovedNotes->refresh();
    }
    FRemovedNotes->show();
    FRemovedNotes->raise();
    FRemovedNotes->activateWindow();
}

TRemovedNotesDialog *TMainForm::removedNotesDialog() const
{
    return FRemovedNotes;
}

void TMainForm::restoreNote(const QString &noteLine)
{
    const TNotesDocument::RecordId id = FDocument.append(noteLine);
    scheduleSave();
    TNoteForm *note = showRecord(id, noteLine);
    note->raise();
}
