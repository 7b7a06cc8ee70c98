// The editor's notes: reading them into windows, writing them back, and
// the delayed save between the two.
#include "editor/MainForm.h"

#include "notes/NoteForm.h"
#include "platform/ErrorReport.h"
#include "platform/Exceptions.h"
#include "platform/PictureLoader.h"
#include "platform/MessageBox.h"
#include "platform/StringList.h"
#include "store/NoteLine.h"
#include "store/Utils.h"

#include <QFileInfo>

void TMainForm::ReadNotes(const TStringList &lines)
{
    FNoteForms.clear();
    // Notes that show the same picture file decode it once.
    const TPictureSharing sharing;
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

QList<qsizetype> TMainForm::blankNuls(TStringList &lines)
{
    // A NUL in the file is damage: read as the blank it is written as, so
    // that no line after it is lost.
    QList<qsizetype> numbers;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(QChar(u'\0')))
            continue;
        lines[i].replace(QChar(u'\0'), QLatin1Char(' '));
        numbers.append(i + 1);
    }
    return numbers;
}

void TMainForm::tellNulsRead(const QList<qsizetype> &lineNumbers)
{
    QStringList numbers;
    for (const qsizetype n : lineNumbers)
        numbers.append(QString::number(n));
    QString where;
    if (numbers.size() == 1) {
        where = QStringLiteral("Zeile %1 enthält").arg(numbers.front());
    } else {
        const QString last = numbers.takeLast();
        where = QStringLiteral("Die Zeilen %1 und %2 enthalten").arg(numbers.join(QStringLiteral(", ")), last);
    }
    MessageRequest request;
    request.caption = applicationTitle();
    request.text = QStringLiteral("Die Notizdatei „%1“ ist beschädigt: %2 Nullzeichen.\r\n\r\n"
                                  "Sie wurden als Leerzeichen gelesen; keine Notiz der Datei geht verloren.")
                       .arg(FNotesFile, where);
    request.buttons = MsgButtons::Ok;
    request.icon = MsgIcon::Warning;
    showMessage(this, request);
}

void TMainForm::divertSaves()
{
    if (!FAsideFile.isEmpty())
        return;
    // A name no earlier run left behind, so nothing saved aside is overwritten.
    FAsideFile = FNotesFile + QStringLiteral(".neu");
    for (int n = 2; QFileInfo::exists(FAsideFile) || QFileInfo(FAsideFile).isSymLink(); ++n)
        FAsideFile = FNotesFile + QStringLiteral(".neu") + QString::number(n);
    MessageRequest request;
    request.caption = applicationTitle();
    request.text = QStringLiteral("Die Notizdatei „%1“ konnte beim Start nicht gelesen werden und wird nicht "
                                  "überschrieben.\r\n\r\nDie Notizen werden deshalb in „%2“ gespeichert.")
                       .arg(FNotesFile, FAsideFile);
    request.buttons = MsgButtons::Ok;
    request.icon = MsgIcon::Warning;
    showMessage(this, request);
}

void TMainForm::writeLines(const QStringList &lines)
{
    const QString target = FReadFailed ? FAsideFile : FNotesFile;
    const QByteArray bytes = encodeLines(lines);
    // Nothing new since the last write (or since reading): the file stays as it is.
    if (bytes == FLastWritten && QFileInfo::exists(target))
        return;
    if (!FReadFailed && !FBackupDone && FOriginalExisted && bytes != FOriginalBytes) {
        // Yesterday's file stays at hand until the first save of the next run.
        try {
            writeFileAtomically(FNotesFile + QStringLiteral(".bak"), FOriginalBytes);
        } catch (const Exception &) {
            // A missing backup never stops the notes themselves being saved.
        }
        FBackupDone = true;
    }
    writeFileAtomically(target, bytes);
    FLastWritten = bytes;
    Q_EMIT notesWritten();
}

void TMainForm::saveNotes()
{
    // The unread file is never written; nothing to save aside before a change.
    if (FReadFailed && FAsideFile.isEmpty())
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
    if (FDestroying || FSessionEnded)
        return;
    if (FReadFailed)
        divertSaves();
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
        return;
    }
}

void TMainForm::FormDestroy(QObject *)
{
    FDestroying = true;
    FSaveTimer.stop();
    TStringList lines;
    WriteNotes(lines);
    // At the end of the session the notes are written already (or the
    // failure reported); unread, the file is never written.
    if (FSessionEnded || (FReadFailed && FAsideFile.isEmpty()))
        return;
    try {
        writeLines(lines);
    } catch (const std::exception &error) {
        reportException(error);
    }
}
