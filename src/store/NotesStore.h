#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What a file looked like at a moment: enough to notice a change without
// reading it.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp &) const = default;

    static FileStamp of(const QString &file);
};

// The notes file on disk and what Velnor keeps about it per machine,
// outside the (perhaps synced) folder of the notes: the base of the next
// merge, what this machine wrote last, sync tools' conflict copies moved
// out of the way, and a message left for the next start.
class TNotesStore
{
public:
    explicit TNotesStore(const QString &notesFile);

    const QString &notesFile() const { return FNotesFile; }
    // $XDG_STATE_HOME/velnor/<key of the notes file>/.
    const QString &stateFolder() const { return FStateFolder; }

    // Reads the notes file; raises EFOpenError. Remembers its stamp.
    QByteArray read();
    // The stamp of the notes file when it was last read or written here.
    const FileStamp &knownStamp() const { return FKnownStamp; }
    // Whether the file on disk is no longer what was last read or written here.
    bool changedOnDisk() const { return FileStamp::of(FNotesFile) != FKnownStamp; }
    void setKnownStamp(const FileStamp &stamp) { FKnownStamp = stamp; }

    // The start: the file as read (empty when missing). Decides the base of
    // later merges: the stored one when the file is this machine's own last
    // write (another machine may not have it yet), else the file.
    void startWith(const QByteArray &bytes, bool existed);
    const QStringList &baseLines() const { return FBaseLines; }
    // Something from outside was read and merged: it is the new base.
    void setBase(const QByteArray &bytes);

    // Writes the notes atomically into `target` (the notes file, or where
    // notes go while it cannot be read), after keeping the file as it was at
    // the start in Notes.nts.bak, once per run. Raises EFCreateError.
    void write(const QString &target, const QByteArray &bytes);
    const QByteArray &lastWritten() const { return FLastWritten; }
    // The first save of a day keeps the file as it was in the history. A
    // failure there never stops the save; its message is given once a run.
    QString takeHistoryError();
    bool writtenThisRun() const { return FWrittenThisRun; }

    // Keeps a whole outside version beside the notes file as
    // Notes.nts.konflikt-YYYYMMDD-HHMMSS (a free name); returns its path.
    QString keepOutsideVersion(const QByteArray &bytes) const;

    // Conflict copies that sync tools leave beside the notes file
    // (Syncthing's Notes.sync-conflict-....nts, Nextcloud's and ownCloud's
    // "Notes (conflicted copy ...).nts", Dropbox's, Seafile's ...).
    QStringList syncConflictFiles() const;
    static bool isSyncConflictName(const QString &notesFileName, const QString &candidate);
    // Moves a file into the state folder (never deletes it); returns where it went.
    QString moveIntoState(const QString &file) const;

    // A message for the next start (a conflict copy made at the end of a
    // run, when nobody could be told).
    void leaveStartNotice(const QString &text) const;
    // The message left by an earlier run, removed once taken.
    QString takeStartNotice() const;

private:
    QString stateFile(const QString &name) const;
    void persistBase();

    QString FNotesFile;
    QString FStateFolder;
    FileStamp FKnownStamp;
    QByteArray FStartBytes;
    bool FStartExisted = false;
    bool FBackupDone = false;
    bool FWrittenThisRun = false;
    QByteArray FLastWritten;
    QByteArray FBaseBytes;
    QStringList FBaseLines;
    std::optional<QByteArray> FPersistedBase;
    bool FHistoryFailed = false;
    QString FHistoryError;
};

// The lines of a notes file's bytes, each NUL read as a blank; the numbers
// (from 1) of the lines that held one go to nulLines.
QStringList notesLines(const QByteArray &bytes, QList<qsizetype> *nulLines = nullptr);

// $XDG_STATE_HOME (~/.local/state when unset or not absolute).
QString stateHome();
