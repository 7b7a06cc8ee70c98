/*
 * Holds the notes as records, each with an id, its current line and the line last saved, and
 * tracks what changed since the last save. Ids come from a counter that only grows and is not
 * reset by reset, so an id survives edits and reorders and is never reused. modified and
 * unsavedAttributes compare line with savedLine; a removal is remembered in a flag because the
 * removed record itself is gone. take replaces the records with a merge result, keeps ids for
 * notes that continue a record, and reports what changed, was added and was removed.
 */
#include "store/NotesDocument.h"

#include <unordered_set>

void TNotesDocument::reset(const QStringList &lines)
{
    FRecords.clear();
    FRecords.reserve(std::size_t(lines.size()));
    for (const QString &line : lines)
        FRecords.push_back({newId(), line, line});
    FRemovedSinceSave = false;
}

QStringList TNotesDocument::lines() const
{
    QStringList all;
    all.reserve(size());
    for (const Record &r : FRecords)
        all.append(r.line);
    return all;
}

const TNotesDocument::Record *TNotesDocument::find(RecordId id) const
{
    const qsizetype i = indexOf(id);
    return i < 0 ? nullptr : &FRecords[std::size_t(i)];
}

qsizetype TNotesDocument::indexOf(RecordId id) const
{
    // Ids grow with the order records are made; most lookups are near the end.
    for (qsizetype i = size() - 1; i >= 0; --i)
        if (FRecords[std::size_t(i)].id == id)
            return i;
    // -1 when no record has this id; find turns that into nullptr.
    return -1;
}

TNotesDocument::RecordId TNotesDocument::append(const QString &line)
{
    // With no savedLine, the record counts as unsaved until markSaved, and unsavedAttributes
    // reports AllAttributes for it.
    FRecords.push_back({newId(), line, std::nullopt});
    return FRecords.back().id;
}

bool TNotesDocument::setLine(RecordId id, const QString &line)
{
    const qsizetype i = indexOf(id);
    if (i < 0 || FRecords[std::size_t(i)].line == line)
        return false;
    FRecords[std::size_t(i)].line = line;
    return true;
}

void TNotesDocument::remove(RecordId id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return;
    FRecords.erase(FRecords.begin() + i);
    // The removed record takes its savedLine with it, so this flag keeps modified true until
    // markSaved or reset.
    FRemovedSinceSave = true;
}

void TNotesDocument::markSaved()
{
    for (Record &r : FRecords)
        r.savedLine = r.line;
    FRemovedSinceSave = false;
}

bool TNotesDocument::modified() const
{
    if (FRemovedSinceSave)
        return true;
    for (const Record &r : FRecords)
        if (!r.savedLine || *r.savedLine != r.line)
            return true;
    return false;
}

std::vector<AttributeMask> TNotesDocument::unsavedAttributes() const
{
    std::vector<AttributeMask> masks;
    masks.reserve(FRecords.size());
    // Masks follow records() index by index; mergeNotes reads them by our line's index.
    for (const Record &r : FRecords) {
        if (!r.savedLine)
            masks.push_back(AllAttributes);
        else if (*r.savedLine == r.line)
            masks.push_back(0);
        else
            masks.push_back(NoteValues(*r.savedLine).differences(NoteValues(r.line)));
    }
    return masks;
}

TNotesDocument::MergeChange TNotesDocument::take(const MergeResult &result)
{
    MergeChange change;
    std::vector<Record> merged;
    merged.reserve(result.notes.size());
    std::unordered_set<RecordId> kept;
    for (const MergedNote &note : result.notes) {
        // note.ours indexes FRecords in lines() order, which is why result must come from merging
        // lines(). Any other value makes a new record.
        if (note.ours >= 0 && std::size_t(note.ours) < FRecords.size()) {
            // The copy keeps savedLine, so a changed line still compares against what is on disk.
            Record record = FRecords[std::size_t(note.ours)];
            if (record.line != note.line) {
                record.line = note.line;
                change.changed.push_back(record.id);
            }
            kept.insert(record.id);
            merged.push_back(std::move(record));
        } else {
            merged.push_back({newId(), note.line, std::nullopt});
            change.added.push_back(merged.back().id);
        }
    }
    // Every record that no merged note continues is reported removed and sets the flag, as remove
    // does.
    for (const Record &r : FRecords)
        if (!kept.count(r.id)) {
            change.removed.push_back(r.id);
            FRemovedSinceSave = true;
        }
    FRecords = std::move(merged);
    return change;
}
