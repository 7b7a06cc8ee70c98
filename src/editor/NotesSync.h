#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Whether the lines of a file are notes: at least one line carries a field
// of a note. A file of blanks and empty lines counts as notes (there is
// nothing in it to lose).
bool isNotesText(const QStringList &lines);
// The German report for a file that is not a notes file.
QString notNotesFileMessage(const QString &fileName);
// The German message after a save found the file changed by others too.
QString outsideVersionKeptMessage(const QString &fileName, const QString &copy);
// The German message after notes changed both here and outside got a
// second note with the other version.
QString bothChangedMessage(const QStringList &names);
// Notes.nts could not be read: the notes saved aside in an earlier run are shown.
QString asideNotesShownMessage(const QString &fileName, const QString &aside);
// Notes.nts is readable again: the notes saved aside joined it.
QString asideNotesTakenBackMessage(const QString &fileName, const QString &aside, const QString &movedTo);
// The day's copy of the notes file could not be kept; the notes were saved.
QString historyNotKeptMessage(const QString &reason);
