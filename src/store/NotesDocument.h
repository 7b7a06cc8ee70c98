#pragma once

#include "store/NoteFields.h"
#include "store/NotesMerge.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The notes between the file and the windows: one record per line of the
// notes file, in file order, each line kept exactly as read until the note
// it stands for changes. Lines that cannot be read as notes are records too
// and are written back as they are. Windows show records; the file is
// written from records only.
class TNotesDocument
{
public:
    using RecordId = std::uint64_t;

    struct Record {
        RecordId id = 0;
        QString line;
        // The line as last saved; none for a record added since.
        std::optional<QString> savedLine;
    };

    // Starts over with these lines, all of them saved.
    void reset(const QStringList &lines);

    const std::vector<Record> &records() const { return FRecords; }
    QStringList lines() const;
    qsizetype size() const { return qsizetype(FRecords.size()); }
    const Record *find(RecordId id) const;
    qsizetype indexOf(RecordId id) const;

    RecordId append(const QString &line);
    // False when the record is gone or its line was that already.
    bool setLine(RecordId id, const QString &line);
    void remove(RecordId id);

    // Everything is on disk.
    void markSaved();
    // Whether anything changed since the last save (or reset).
    bool modified() const;
    // Per record, the attributes changed since the last save.
    std::vector<AttributeMask> unsavedAttributes() const;

    // What taking a merge result did to the records.
    struct MergeChange {
        std::vector<RecordId> changed; // their lines changed
        std::vector<RecordId> added; // new records
        std::vector<RecordId> removed; // gone; no longer in records()
    };
    // Takes the merged notes: records that continue one of ours keep their
    // id; the rest are new. `result` must come from merging lines().
    MergeChange take(const MergeResult &result);

private:
    RecordId newId() { return ++FLastId; }

    std::vector<Record> FRecords;
    RecordId FLastId = 0;
    bool FRemovedSinceSave = false;
};
