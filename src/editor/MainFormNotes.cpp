// The editor's notes: the document of records, the windows that show them,
// the delayed save, and what arrives in the notes file from outside.
#include "editor/MainForm.h"

#include "editor/NotesSync.h"
#include "notes/NoteForm.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/system/ErrorReport.h"
#include "platform/system/TerminationSignals.h"
#include "platform/system/WindowTraits.h"
#include "platform/text/Exceptions.h"
#include "platform/text/StringList.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/StringGrid.h"
#include "store/NoteLine.h"
#include "store/NotesMerge.h"
#include "store/Table.h"
#include "store/Utils.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <exception>

namespace
{
// Quiet this long after a change event, then read twice alike this far
// apart: sync tools and editors write in several steps.
constexpr int kSettleMs = 400;
// A file whose last line has no line end is still being written, unless it
// stays so for this many looks.
constexpr int kCutLooks = 10;
// While a dialog is open or the editor holds input, the change waits.
constexpr int kWaitingRetryMs = 1000;
// How long the start builds windows before the event loop runs again: short
// at first, so the first notes paint at once, then longer, so the many
// turns of the event loop cost little when there are thousands.
constexpr int kFirstSliceMs = 8;
constexpr int kLongestSliceMs = 50;
// How often the editor, opened while notes still come, is put back above them.
constexpr int kRaiseEditorMs = 500;

// Where saves go while the notes file cannot be read; later runs read it back.
QString asideFileOf(const QString &notesFile)
{
    return notesFile + QStringLiteral(".neu");
}

bool endsWithLineEnd(const QString &text)
{
    return text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
}
} // namespace

void TMainForm::ReadNotes(const QStringList &lines)
{
    FDocument.reset(lines);
    FUnbuilt.clear();
    for (const auto &record : FDocument.records())
        FUnbuilt.emplace_back(record.id, record.line);
    FSharing = std::make_unique<TPictureSharing>();
    // In slices, the first note is on the screen before the second is read.
    buildWindows(FStart == Start::InSlices ? QDeadlineTimer(0) : QDeadlineTimer(QDeadlineTimer::Forever));
}

void TMainForm::buildWindows(const QDeadlineTimer &deadline)
{
    while (!FUnbuilt.empty()) {
        // The session ends: the records not yet shown are written back as
        // they are, without building thousands of windows first.
        if (TerminationSignals::arrived()) {
            FUnbuilt.clear();
            return;
        }
        const auto [id, line] = FUnbuilt.front();
        FUnbuilt.pop_front();
        try {
            showRecord(id, line);
        } catch (...) {
            // A line that fails is reported; it and the lines after it stay
            // records without windows and are written back as they are.
            FUnbuilt.clear();
            throw;
        }
        if (deadline.hasExpired())
            return;
    }
}

void TMainForm::buildNextSlice()
{
    try {
        FSliceMs = FSliceMs == 0 ? kFirstSliceMs : std::min(kLongestSliceMs, FSliceMs * 3 / 2);
        buildWindows(QDeadlineTimer(FSliceMs));
    } catch (const std::exception &error) {
        reportException(error);
        // Not all notes could be read: the editor shows, as after such a start.
        ShowEditor(centredRect(primaryScreenGeometry(), QSize(FMainWidth, FMainHeight)));
    }
    // Notes that come after the editor opened would cover it. Raised now
    // and then, not after every slice: each raise has it painted anew.
    if (isVisible() && !FOutOfSight && (!buildingWindows() || FRaiseDue.hasExpired())) {
        raise();
        FRaiseDue.setRemainingTime(kRaiseEditorMs);
    }
    if (!buildingWindows())
        afterWindowsBuilt();
    else if (!FBuildPaused)
        FBuildTimer.start();
}

void TMainForm::afterWindowsBuilt()
{
    FSharing.reset();
    reorderWindows();
    if (FStart == Start::AllAtOnce) {
        // What the windows reported while being set up and shown is no
        // change: they hold what the file holds, and an idle start wakes
        // for no save.
        FReported.clear();
        if (!FDocument.modified() && !FRestoreFile)
            FSaveTimer.stop();
    }
    if (!FReadFailed) {
        runGuarded([this] {
            takeBackAsideNotes();
            mergeSyncConflicts();
        });
    }
    Q_EMIT windowsBuilt();
}

void TMainForm::WriteNotes(QStringList &lines)
{
    takeFromWindows();
    lines = FDocument.lines();
    FNoteForm = nullptr;
    FWindowOf.clear();
    FRecordOf.clear();
    FShownLine.clear();
    FReported.clear();
    FNoteForms.clear();
}

TNoteForm *TMainForm::showRecord(TNotesDocument::RecordId id, const QString &line)
{
    auto window = std::make_unique<TNoteForm>();
    TNoteForm *note = window.get();
    ApplyNoteLine(*note, line);
    note->SetTitleFontColor(ContrastTextColor(note->TitleColor()));
    note->SetMemoFontColor(ContrastTextColor(note->MemoColor()));
    // What the window holds of its line: what later differs from it is the user's.
    FShownLine[note] = NoteToLine(*note);
    FWindowOf[id] = note;
    FRecordOf[note] = id;
    FNoteForms.push_back(std::move(window));
    Q_EMIT noteCountChanged();
    note->show();
    // What showing reports is no change of the user's.
    watchNote(note);
    return note;
}

void TMainForm::updateWindow(TNoteForm *note, const QString &oldLine, const QString &newLine)
{
    const LineChange change = changedFields(oldLine, newLine);
    if (change.keys.isEmpty())
        return;
    if (!change.partialIsExact) {
        // Repeated or vanished fields: only reading the whole line is sure.
        const TNotesDocument::RecordId id = FRecordOf.at(note);
        const bool current = FNoteForm == note;
        dropWindow(note);
        TNoteForm *fresh = showRecord(id, newLine);
        if (current)
            SetNoteForm(fresh);
        return;
    }
    const QScopedValueRollback applying(FApplying, true);
    const auto shown = qScopeGuard([&] { FShownLine[note] = NoteToLine(*note); });
    if (change.keys.contains(QStringLiteral("TABLE=")))
        ClearTable(note->Table());
    ApplyNoteLine(*note, fieldsWithKeys(newLine, change.keys));
    note->SetTitleFontColor(ContrastTextColor(note->TitleColor()));
    note->SetMemoFontColor(ContrastTextColor(note->MemoColor()));
}

void TMainForm::noteReported(TNoteForm *note)
{
    if (FApplying || FDestroying)
        return;
    // Taken into the record when it is needed, at a save or a merge: a
    // drag reports every step.
    FReported.insert(note);
    scheduleSave();
}

bool TMainForm::takeFromWindow(TNoteForm *note)
{
    FReported.erase(note);
    const auto record = FRecordOf.find(note);
    if (record == FRecordOf.end())
        return false;
    const QString now = NoteToLine(*note);
    QString &shown = FShownLine[note];
    if (now == shown)
        return false;
    // Only what the user changed goes into the line; every other field
    // stays exactly as the file has it.
    const NoteValues was(shown), is(now);
    const TNotesDocument::Record *r = FDocument.find(record->second);
    shown = now;
    return r && FDocument.setLine(record->second, patchNoteLine(r->line, is, was.differences(is)));
}

void TMainForm::takeFromWindows()
{
    const std::vector<TNoteForm *> reported(FReported.begin(), FReported.end());
    for (TNoteForm *note : reported)
        takeFromWindow(note);
}

TNoteForm *TMainForm::addNoteWindow()
{
    auto window = std::make_unique<TNoteForm>();
    TNoteForm *note = window.get();
    const QString line = NoteToLine(*note);
    const TNotesDocument::RecordId id = FDocument.append(line);
    FShownLine[note] = line;
    FWindowOf[id] = note;
    FRecordOf[note] = id;
    watchNote(note);
    FNoteForms.push_back(std::move(window));
    Q_EMIT noteCountChanged();
    return note;
}

void TMainForm::dropWindow(TNoteForm *note)
{
    if (const auto record = FRecordOf.find(note); record != FRecordOf.end()) {
        FWindowOf.erase(record->second);
        FRecordOf.erase(record);
    }
    FShownLine.erase(note);
    FReported.erase(note);
    if (FNoteForm == note)
        FNoteForm = nullptr;
    for (auto it = FNoteForms.begin(); it != FNoteForms.end(); ++it) {
        if (it->get() == note) {
            FNoteForms.erase(it);
            Q_EMIT noteCountChanged();
            return;
        }
    }
}

void TMainForm::removeNoteWindow(TNoteForm *note)
{
    if (const auto record = FRecordOf.find(note); record != FRecordOf.end())
        FDocument.remove(record->second);
    dropWindow(note);
}

void TMainForm::reorderWindows()
{
    std::unordered_map<const TNoteForm *, std::unique_ptr<TNoteForm>> windows;
    for (auto &window : FNoteForms)
        windows[window.get()] = std::move(window);
    FNoteForms.clear();
    for (const auto &record : FDocument.records())
        if (const auto shown = FWindowOf.find(record.id); shown != FWindowOf.end())
            FNoteForms.push_back(std::move(windows[shown->second]));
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
    FAsideFile = asideFileOf(FNotesFile);
    for (int n = 2; QFileInfo::exists(FAsideFile) || QFileInfo(FAsideFile).isSymLink(); ++n)
        FAsideFile = asideFileOf(FNotesFile) + QString::number(n);
    showWarning(QStringLiteral("Die Notizdatei „%1“ konnte beim Start nicht gelesen werden und wird nicht "
                               "überschrieben.\r\n\r\nDie Notizen werden deshalb in „%2“ gespeichert.")
                    .arg(FNotesFile, FAsideFile));
}

std::optional<QStringList> TMainForm::asideNotes() const
{
    const QString aside = asideFileOf(FNotesFile);
    if (!QFileInfo(aside).isFile())
        return std::nullopt;
    try {
        QStringList lines = notesLines(readFileBytes(aside));
        if (isNotesText(lines))
            return lines;
    } catch (const Exception &) {
        // Not to be read: saves go to a free name beside it, as without one.
    }
    return std::nullopt;
}

void TMainForm::readAsideNotes()
{
    // The notes of earlier runs that could not read the notes file either
    // are shown and saved there again, until the notes file can be read.
    const std::optional<QStringList> lines = asideNotes();
    if (!lines)
        return;
    FAsideFile = asideFileOf(FNotesFile);
    try {
        ReadNotes(*lines);
    } catch (const std::exception &error) {
        reportException(error);
    }
    showWarning(asideNotesShownMessage(FNotesFile, FAsideFile));
}

void TMainForm::takeBackAsideNotes()
{
    // Saved aside while the notes file could not be read: now that it can,
    // they join the others, and the file goes out of the way.
    const std::optional<QStringList> lines = asideNotes();
    if (!lines)
        return;
    const QString aside = asideFileOf(FNotesFile);
    mergeFrom(QStringList(), *lines, true);
    const QString moved = FStore.moveIntoState(aside);
    if (FDocument.modified())
        scheduleSave();
    showWarning(asideNotesTakenBackMessage(FNotesFile, aside, moved));
}

void TMainForm::saveNotes()
{
    // The unread file is never written; nothing to save aside before a change.
    if (FReadFailed && FAsideFile.isEmpty())
        return;
    takeFromWindows();
    if (!FReadFailed && FStore.changedOnDisk()) {
        if (!FSessionEnded) {
            // Others wrote since: what they wrote is merged first, once it
            // has settled, and the save comes after.
            if (!FSettleTimer.isActive())
                FSettleTimer.start();
            if (!FSaveTimer.isActive())
                FSaveTimer.start();
            return;
        }
        takeAtSessionEnd();
    }
    if (!FDocument.modified() && !FRestoreFile)
        return;
    FStore.write(FReadFailed ? FAsideFile : FNotesFile, encodeLines(FDocument.lines()));
    FDocument.markSaved();
    FRestoreFile = false;
    Q_EMIT notesWritten();
    if (const QString failed = FStore.takeHistoryError(); !failed.isEmpty())
        tell(historyNotKeptMessage(failed));
}

void TMainForm::takeAtSessionEnd()
{
    // No time to wait for the file to settle: merged if it reads as whole
    // notes, else kept whole beside ours and named at the next start.
    QByteArray bytes;
    try {
        bytes = readFileBytes(FNotesFile);
    } catch (const Exception &) {
        FRestoreFile = true;
        return;
    }
    FRestoreFile = true;
    if (bytes == FStore.lastWritten())
        return;
    const QString text = decodeTextFile(bytes);
    const QStringList theirs = notesLines(bytes);
    if (text.trimmed().isEmpty())
        return;
    if (isNotesText(theirs) && endsWithLineEnd(text)) {
        mergeFrom(FStore.baseLines(), theirs, false);
        FStore.setBase(bytes);
        return;
    }
    try {
        tell(outsideVersionKeptMessage(FNotesFile, FStore.keepOutsideVersion(bytes)));
    } catch (const Exception &error) {
        reportException(error);
    }
}

void TMainForm::tell(const QString &text)
{
    if (!FSessionEnded && !FDestroying) {
        // After what the caller still has to do, the save above all: the
        // box waits for the user, and the other machines should not.
        QTimer::singleShot(0, this, [this, text] { runGuarded([&] { showWarning(text); }); });
        return;
    }
    try {
        FStore.leaveStartNotice(text);
    } catch (const Exception &) {
        // Standard error has it.
    }
    const bool wasQuiet = setMessagesToStandardError(true);
    showWarning(text);
    setMessagesToStandardError(wasQuiet);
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
    connect(note, &TNoteForm::noteChanged, this, [this, note] { noteReported(note); });
}

bool TMainForm::mergeFrom(const QStringList &base, const QStringList &theirs, bool oursWins)
{
    takeFromWindows();
    MergeOptions options;
    options.oursUnsaved = FDocument.unsavedAttributes();
    options.oursWins = oursWins;
    const MergeResult result = mergeNotes(base, FDocument.lines(), theirs, options);
    std::unordered_map<TNotesDocument::RecordId, QString> before;
    for (const auto &record : FDocument.records())
        before[record.id] = record.line;
    const TNotesDocument::MergeChange change = FDocument.take(result);
    if (!result.copiedNames.isEmpty())
        tell(bothChangedMessage(result.copiedNames));
    // Ending: the windows go with the process; the notes are saved from the document.
    if (FSessionEnded)
        return !change.changed.empty() || !change.added.empty() || !change.removed.empty();

    std::exception_ptr firstError;
    const auto keepError = [&] {
        if (!firstError)
            firstError = std::current_exception();
    };
    for (const auto id : change.removed)
        if (const auto shown = FWindowOf.find(id); shown != FWindowOf.end())
            dropWindow(shown->second);
    const TPictureSharing sharing;
    bool currentChanged = false;
    for (const auto id : change.changed) {
        const QString &line = FDocument.find(id)->line;
        try {
            if (const auto shown = FWindowOf.find(id); shown != FWindowOf.end()) {
                currentChanged = currentChanged || shown->second == FNoteForm;
                updateWindow(shown->second, before.at(id), line);
            } else {
                showRecord(id, line); // was not readable before
            }
        } catch (...) {
            keepError();
        }
    }
    for (const auto id : change.added) {
        try {
            showRecord(id, FDocument.find(id)->line);
        } catch (...) {
            keepError(); // the line stays a record, written back as it is
        }
    }
    reorderWindows();
    // The fields follow the note they show, unless the user is typing there.
    if (currentChanged && FNoteForm && !holdsUnappliedInput())
        runGuarded([this] { FNoteForm->Change(); });
    if (firstError) {
        try {
            std::rethrow_exception(firstError);
        } catch (const std::exception &error) {
            reportException(error);
        }
    }
    return !change.changed.empty() || !change.added.empty() || !change.removed.empty();
}

void TMainForm::watchNotesFile()
{
    FSettleTimer.setSingleShot(true);
    FSettleTimer.setInterval(kSettleMs);
    connect(&FSettleTimer, &QTimer::timeout, this, [this] { runGuarded([this] { outsideSettled(); }); });
    if (FReadFailed)
        return;
    FWatcher = new QFileSystemWatcher(this);
    const auto touched = [this] {
        // Every new event starts the settling over.
        FLooked = false;
        FSettleTimer.start(kSettleMs);
    };
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, touched);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, touched);
    // The folder too: a file replaced by renaming is a new file, and sync
    // tools put their conflict copies there.
    FWatcher->addPath(QFileInfo(FNotesFile).absolutePath());
    if (QFileInfo::exists(FNotesFile))
        FWatcher->addPath(FNotesFile);
}

void TMainForm::lookAtNotesFile()
{
    if (FReadFailed || FDestroying || FSettleTimer.isActive())
        return;
    if (FStore.changedOnDisk() || !FStore.syncConflictFiles().isEmpty()) {
        FLooked = false;
        FSettleTimer.start(kSettleMs);
    }
}

bool TMainForm::mayTakeOutside() const
{
    return !buildingWindows() && !dialogOpen() && !holdsUnappliedInput();
}

bool TMainForm::holdsUnappliedInput() const
{
    return isVisible() && !FOutOfSight && fieldsState() != FFieldsFilled;
}

void TMainForm::waitToTakeOutside()
{
    FOutsideWaiting = true;
    FLooked = false;
    FSettleTimer.start(kWaitingRetryMs);
}

void TMainForm::outsideSettled()
{
    if (FReadFailed || FDestroying || FSessionEnded)
        return;
    if (FWatcher && !FWatcher->files().contains(FNotesFile) && QFileInfo::exists(FNotesFile))
        FWatcher->addPath(FNotesFile);
    if (!mayTakeOutside()) {
        waitToTakeOutside();
        return;
    }
    FOutsideWaiting = false;
    mergeSyncConflicts();
    const FileStamp stamp = FileStamp::of(FNotesFile);
    if (stamp == FStore.knownStamp()) {
        FLooked = false;
        return;
    }
    QByteArray bytes;
    try {
        bytes = readFileBytes(FNotesFile);
    } catch (const Exception &) {
        // Gone (the settling outlasts a replace by renaming) or unreadable:
        // nothing to take, and the notes go back in place.
        FLooked = false;
        FStore.setKnownStamp(stamp);
        FRestoreFile = true;
        scheduleSave();
        return;
    }
    if (!FLooked || bytes != FFirstLook || stamp != FFirstStamp) {
        FFirstLook = bytes;
        FFirstStamp = stamp;
        FLooked = true;
        FSettleTimer.start(kSettleMs);
        return;
    }
    FLooked = false;
    FFirstLook.clear();
    takeOutside(bytes, stamp);
}

void TMainForm::takeOutside(const QByteArray &bytes, const FileStamp &stamp)
{
    if (bytes == FStore.lastWritten()) {
        FStore.setKnownStamp(stamp); // touched, or our own save
        return;
    }
    const QString text = decodeTextFile(bytes);
    const QStringList theirs = notesLines(bytes);
    takeFromWindows();
    if (text.trimmed().isEmpty() && !FDocument.lines().join(QString()).trimmed().isEmpty()) {
        // Emptied: a sync tool or editor that writes in place has not got
        // further yet. Nothing is taken; the next change event looks again,
        // and a save of ours puts the notes back.
        FStore.setKnownStamp(stamp);
        return;
    }
    if (!isNotesText(theirs)) {
        // Not notes at all: kept whole beside ours, and ours go back in place.
        FStore.setKnownStamp(stamp);
        const QString copy = FStore.keepOutsideVersion(bytes);
        FRestoreFile = true;
        autoSave();
        showWarning(outsideVersionKeptMessage(FNotesFile, copy));
        return;
    }
    if (!endsWithLineEnd(text) && ++FCutLooks < kCutLooks) {
        // Cut off in the middle of a line: still being written.
        FSettleTimer.start(kSettleMs);
        return;
    }
    FCutLooks = 0;
    FStore.setKnownStamp(stamp);
    if (theirs != FDocument.lines())
        mergeFrom(FStore.baseLines(), theirs, false);
    FStore.setBase(bytes);
    if (FDocument.lines() == theirs) {
        // On disk already, in other line ends or another encoding perhaps.
        FDocument.markSaved();
        return;
    }
    // The other machines get the merged notes at once.
    autoSave();
}

void TMainForm::mergeSyncConflicts()
{
    bool merged = false;
    for (const QString &file : FStore.syncConflictFiles()) {
        QByteArray bytes;
        try {
            bytes = readFileBytes(file);
        } catch (const Exception &) {
            continue;
        }
        const QStringList theirs = notesLines(bytes);
        // Not notes: not ours to take or move.
        if (!isNotesText(theirs))
            continue;
        // The copy lost against the file: where both changed a setting, the file's stays.
        mergeFrom(FStore.baseLines(), theirs, true);
        if (FStore.moveIntoState(file).isEmpty())
            continue;
        merged = true;
    }
    if (merged && FDocument.modified())
        autoSave();
}

void TMainForm::shutDown()
{
    FDestroying = true;
    FSaveTimer.stop();
    FBuildTimer.stop();
    FSettleTimer.stop();
    // At the end of the session the notes are written already (or the
    // failure reported); unread, the file is never written.
    const bool save = !FSessionEnded && !(FReadFailed && FAsideFile.isEmpty());
    if (save) {
        // Ending: what arrived meanwhile is taken without waiting for it to settle.
        FSessionEnded = true;
        try {
            saveNotes();
        } catch (const std::exception &error) {
            reportException(error);
        }
    }
    QStringList lines;
    WriteNotes(lines);
}
