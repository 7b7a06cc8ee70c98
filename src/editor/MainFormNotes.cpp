// The editor's notes: reading them into windows, writing them back, and
// the delayed save between the two.
#include "editor/MainForm.h"

#include "notes/NoteForm.h"
#include "platform/ErrorReport.h"
#include "platform/Exceptions.h"
#include "platform/StringList.h"
#include "store/NoteLine.h"
#include "store/Utils.h"

#include <QFileInfo>

void TMainForm::ReadNotes(const TStringList &lines)
{
    FNoteForms.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TNoteForm *note = addNoteWindow();
        try {
            ApplyNoteLine(*note, lines.at(i));
        } catch (...) {
            // The failing line and the rest are written back as they are,
            // in place of the half-read note.
            FKeptLines = lines.mid(i);
            removeNoteWindow(note);
            FKeptIndex = FNoteForms.size();
            throw;
        }
        note->SetTitleFontColor(ContrastTextColor(note->TitleColor()));
        note->SetMemoFontColor(ContrastTextColor(note->MemoColor()));
        note->show();
    }
}

QStringList TMainForm::currentLines() const
{
    QStringList lines;
    for (std::size_t i = 0; i <= FNoteForms.size(); ++i) {
        if (i == FKeptIndex)
            lines += FKeptLines;
        if (i < FNoteForms.size())
            lines.append(NoteToLine(*FNoteForms[i]));
    }
    return lines;
}

void TMainForm::WriteNotes(TStringList &lines)
{
    lines.clear();
    lines.append(currentLines());
    FNoteForm = nullptr;
    FNoteForms.clear();
}

void TMainForm::writeLines(const QStringList &lines)
{
    const QByteArray bytes = encodeLines(lines);
    // Nothing new since the last write (or since reading): the file stays as it is.
    if (bytes == FLastWritten && QFileInfo::exists(FNotesFile))
        return;
    if (!FBackupDone && FOriginalExisted && bytes != FOriginalBytes) {
        // Yesterday's file stays at hand until the first save of the next run.
        try {
            writeFileAtomically(FNotesFile + QStringLiteral(".bak"), FOriginalBytes);
        } catch (const Exception &) {
            // A missing backup never stops the notes themselves being saved.
        }
        FBackupDone = true;
    }
    writeFileAtomically(FNotesFile, bytes);
    FLastWritten = bytes;
    Q_EMIT notesWritten();
}

void TMainForm::saveNotes()
{
    if (FReadFailed)
        return;
    writeLines(currentLines());
}

void TMainForm::autoSave()
{
    try {
        saveNotes();
        FSaveErrorShown = false;
    } catch (const std::exception &error) {
        if (!FSaveErrorShown) {
            FSaveErrorShown = true;
            reportException(error);
        }
    }
}

void TMainForm::scheduleSave()
{
    if (FDestroying || FReadFailed)
        return;
    if (!FSaveTimer.isActive())
        FSaveTimer.start();
}

void TMainForm::watchNote(TNoteForm *note)
{
    connect(note, &TNoteForm::noteChanged, this, [this] { scheduleSave(); });
}

TNoteForm *TMainForm::addNoteWindow()
{
    FNoteForms.push_back(std::make_unique<TNoteForm>());
    TNoteForm *note = FNoteForms.back().get();
    watchNote(note);
    Q_EMIT noteCountChanged();
    return note;
}

void TMainForm::removeNoteWindow(TNoteForm *note)
{
    for (auto it = FNoteForms.begin(); it != FNoteForms.end(); ++it) {
        if (it->get() != note)
            continue;
        const auto index = static_cast<std::size_t>(it - FNoteForms.begin());
        if (index < FKeptIndex)
            --FKeptIndex;
        if (FNoteForm == note)
            FNoteForm = nullptr;
        FNoteForms.erase(it);
        Q_EMIT noteCountChanged();
        return;
    }
}

void TMainForm::FormDestroy(QObject *)
{
    FDestroying = true;
    FSaveTimer.stop();
    TStringList lines;
    WriteNotes(lines);
    if (FReadFailed)
        return;
    try {
        writeLines(lines);
    } catch (const std::exception &error) {
        reportException(error);
    }
}
