#pragma once

#include "store/NoteFields.h"

#include <QString>
#include <QStringList>

#include <vector>

// Three-way merge of notes files, note by note. The base is the version
// both sides last shared; ours is what this machine holds, theirs what
// arrived from outside. Notes have no identity in the file: a note is
// followed by its unchanged line, or else by its name, its text or its
// place within the stretch of changed lines where it stood.
//
// - A note changed on one side takes that side; notes added on either side
//   are all kept, in order; a note removed on one side and unchanged on the
//   other goes, and one changed on the other side stays.
// - A note changed on both sides is merged attribute by attribute. Where both
//   changed the same place, size, colour, view, mark, alarm or slide-show
//   setting, the change not yet saved here wins, else theirs (which was
//   written after ours was saved). Where both changed what the user wrote
//   (name, text, table, picture), ours stays and theirs is kept as a second
//   note beside it; no text is ever dropped.
// - Order: theirs, unless only this side reordered the notes.
struct MergeOptions {
    // Per note of ours, the attributes changed here since the last save.
    std::vector<AttributeMask> oursUnsaved;
    // Theirs is a version that lost against the file (a sync tool's
    // conflict copy): ours wins every setting both changed.
    bool oursWins = false;
};

struct MergedNote {
    QString line;
    int ours = -1; // the note of ours it continues, or -1 for a new one
    bool copy = false; // theirs' version of a note both sides wrote to
};

struct MergeResult {
    std::vector<MergedNote> notes;
    // The names of the notes kept twice.
    QStringList copiedNames;
    QStringList lines() const;
};

MergeResult mergeNotes(
    const QStringList &base, const QStringList &ours, const QStringList &theirs, const MergeOptions &options = {});

// For each line of `from`, the line of `to` that continues it, or -1.
std::vector<int> matchNotes(const QStringList &from, const QStringList &to);

// How far a copy of a note lies from it: its whole title bar stays visible.
constexpr int CopyOffset = 32;
