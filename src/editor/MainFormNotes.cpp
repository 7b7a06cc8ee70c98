// The editor's notes: reading them into windows, writing them back, and
// the delayed save between the two.
#include "editor/MainForm.h"

#include "editor/NotesSync.h"
#include "notes/NoteForm.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/system/ErrorReport.h"
#include "platform/system/TerminationSignals.h"
#include "platform/text/Exceptions.h"
#include "platform/text/StringList.h"
#include "platform/widgets/MessageBox.h"
#include "store/NoteLine.h"
#include "store/Utils.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

void TMainForm::ReadNotes(const TStringList &lines)
{
    FNoteForms.clear();
    // Taken from each note before its window shows: afterwards Qt would ask
    // the X server where each window's frame is, and a server busy mapping
    // thousands of windows answers slowly.
    QStringList shown;
    const auto rememberShown = qScopeGuard([&] { FShownState = encodeLines(withKeptLines(shown)); });
    // Notes that show the same picture file decode it once.
    const TPictureSharing sharing;
    const auto keepLinesFrom = [&](qsizetype first) {
        FKeptLines = lines.mid(first);
        FKeptIndex = FNoteForms.size();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (TerminationSignals::arrived()) {
            // The session ends: the lines not yet shown are written back as
            // they are, without building thousands of windows first.
            keepLinesFrom(i);
            return;
        }
        TNoteForm *note = addNoteWindow();
        try {
            ApplyNoteLine(*note, lines.at(i));
        } catch (...) {
            // The failing line and the rest are written back as they are,
            // in place of the half-read note.
            removeNoteWindow(note);
            keepLinesFrom(i);
            throw;
        }
        note->SetTitleFontColor(ContrastTextColor(note->TitleColor()));
        note->SetMemoFontColor(ContrastTextColor(note->MemoColor()));
        shown.append(NoteToLine(*note));
        note->show();
    }
    // Setting up and showing the windows reported changes that are none:
    // the notes are what the file holds, and a save would only wake the
    // program to compare.
    FSaveTimer.stop();
}

QStringList TMainForm::currentLines() const
{
    QStringList notes;
    for (const auto &note : FNoteForms)
        notes.append(NoteToLine(*note));
    return withKeptLines(notes);
}

QStringList TMainForm::withKeptLines(const QStringList &noteLines) const
{
    QStringList lines;
    for (qsizetype i = 0; i <= noteLines.size(); ++i) {
        if (static_cast<std::size_t>(i) == FKeptIndex)
            lines += FKeptLines;
        if (i < noteLines.size())
            lines.append(noteLines.at(i));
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
    showWarning(QStringLiteral("Die Notizdatei „%1“ ist beschädigt: %2 Nullzeichen.\r\n\r\n"
                               "Sie wurden als Leerzeichen gelesen; keine Notiz der Datei geht verloren.")
                    .arg(FNotesFile, where));
}

void TMainForm::showWarning(const QString &text)
{
    MessageRequest request;
    request.caption = applicationTitle();
    request.text = text;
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
    showWarning(QStringLiteral("Die Notizdatei „%1“ konnte beim Start nicht gelesen werden und wird nicht "
                               "überschrieben.\r\n\r\nDie Notizen werden deshalb in „%2“ gespeichert.")
                    .arg(FNotesFile, FAsideFile));
}

void TMainForm::writeLines(const QStringList &lines)
{
    const QString target = FReadFailed ? FAsideFile : FNotesFile;
    const QByteArray bytes = encodeLines(lines);
    // What is on disk now, against what this run last read or wrote there.
    bool onDisk = QFileInfo::exists(target);
    QByteArray disk;
    if (onDisk) {
        try {
            disk = readFileBytes(target);
        } catch (const Exception &) {
            onDisk = false; // gone between the two calls, or unreadable: the save tells
        }
    }
    // Nothing new since the last write (or since reading): the file stays as
    // it is, also when others changed it (the watcher reloads that).
    if (bytes == FLastWritten && onDisk)
        return;
    QString outsideCopy;
    if (!FReadFailed && onDisk && disk != FLastWritten)
        outsideCopy = keepOutsideVersion(disk);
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
    FShownState = bytes;
    Q_EMIT notesWritten();
    if (!outsideCopy.isEmpty() && !FDestroying)
        showWarning(outsideVersionKeptMessage(FNotesFile, outsideCopy));
}

QString TMainForm::keepOutsideVersion(const QByteArray &bytes)
{
    // Both changed: ours is saved, the other stays beside it, whole.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = FNotesFile + QStringLiteral(".konflikt-") + stamp;
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = FNotesFile + QStringLiteral(".konflikt-") + stamp + QLatin1Char('-') + QString::number(n);
    writeFileAtomically(copy, bytes);
    return copy;
}

void TMainForm::watchNotesFile()
{
    if (FReadFailed)
        return;
    FWatchDelay.setSingleShot(true);
    // Editors and sync tools write in several steps; read once they are done.
    FWatchDelay.setInterval(250);
    connect(&FWatchDelay, &QTimer::timeout, this, [this] { runGuarded([this] { notesFileTouched(); }); });
    FWatcher = new QFileSystemWatcher(this);
    const auto touched = [this] { FWatchDelay.start(); };
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, touched);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, touched);
    // The folder too: a file replaced by renaming is a new file.
    FWatcher->addPath(QFileInfo(FNotesFile).absolutePath());
    if (QFileInfo::exists(FNotesFile))
        FWatcher->addPath(FNotesFile);
}

void TMainForm::notesFileTouched()
{
    if (FReadFailed || FDestroying)
        return;
    if (!QFileInfo::exists(FNotesFile))
        return;
    if (!FWatcher->files().contains(FNotesFile))
        FWatcher->addPath(FNotesFile);
    QByteArray disk;
    try {
        disk = readFileBytes(FNotesFile);
    } catch (const Exception &) {
        return; // half-written by another program: the next change event comes
    }
    if (disk == FLastWritten)
        return;
    // Unsaved is what the windows show against what they showed when the file
    // was last read or written (a waiting save may have nothing to write).
    if (encodeLines(currentLines()) != FShownState) {
        // Both changed: the save keeps both versions.
        scheduleSave();
        return;
    }
    reloadNotes(disk);
}

void TMainForm::reloadNotes(const QByteArray &bytes)
{
    TStringList lines;
    lines.SetText(decodeTextFile(bytes));
    if (!isNotesText(lines))
        return; // not notes (yet): a save of ours would keep it as the outside version
    FNoteForm = nullptr;
    FNoteForms.clear();
    FKeptLines.clear();
    FKeptIndex = 0;
    FLastWritten = bytes;
    ReadNotes(lines);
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

void TMainForm::shutDown()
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
