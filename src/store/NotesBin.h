#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Notes removed with "Entfernen", kept for a while. The bin is a text file
// like the notes file: one note line per entry, exactly as the notes file
// had it, followed by one field of its own with the moment of the removal,
// which a notes reader ignores. Lines it cannot read are kept as they are.
class TNotesBin
{
public:
    // Entries younger than this are kept, however many there are.
    static constexpr int KeepDays = 30;
    // The newest this many are kept, however old they are.
    static constexpr int KeepCount = 300;

    struct Entry {
        QString raw; // the line in the bin
        QString noteLine; // the note's line as the notes file had it
        QDateTime removed; // invalid for a line the bin cannot read
    };

    explicit TNotesBin(const QString &file);
    const QString &file() const { return FFile; }

    // Oldest first. Raises EFOpenError when the bin exists and cannot be read.
    QList<Entry> entries() const;
    // Adds a removed note and drops what is old enough; written atomically.
    void add(const QString &noteLine, const QDateTime &removed);
    // Deletes one entry for good (the first with this line).
    void remove(const QString &raw);

    // The lines kept of these at `now`: young ones, the newest KeepCount,
    // and every line that is no entry at all.
    static QStringList trimmed(const QStringList &lines, const QDateTime &now);
    static QString entryLine(const QString &noteLine, const QDateTime &removed);
    static Entry parse(const QString &raw);

private:
    QStringList lines() const;
    void write(const QStringList &lines) const;

    QString FFile;
};

// The notes file as it was before the first save of each day, kept as
// Notes-YYYY-MM-DD.nts in a folder of its own, for KeepDays days.
class TNotesHistory
{
public:
    static constexpr int KeepDays = 30;

    explicit TNotesHistory(const QString &folder);
    const QString &folder() const { return FFolder; }

    // Keeps the notes file as it is now as the copy of `day`, unless the day
    // has one; then drops the copies older than KeepDays. Raises
    // EFCreateError when the copy cannot be made.
    void keepDay(const QString &notesFile, const QDate &day) const;
    bool hasDay(const QDate &day) const;
    // Newest first.
    QList<QDate> days() const;
    QString fileOf(const QDate &day) const;

private:
    QString FFolder;
};

// Where the bin and the history of a notes file lie on this machine: beside
// the notes file, named for the machine, so that a synced folder never has
// two machines writing one bin.
QString binFileFor(const QString &notesFile);
QString historyFolderFor(const QString &notesFile);
