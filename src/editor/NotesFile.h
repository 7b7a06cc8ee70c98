#pragma once

#include <QString>

// Where the notes are kept. A Notes.nts that already lies beside the
// executable is used there (a portable copy). Otherwise the notes live in the
// user's data folder, $XDG_DATA_HOME/velnor (~/.local/share/velnor when
// unset), created on demand, so deleting a build tree or reinstalling the
// program never takes the notes with it.
QString notesFilePath();
QString notesFilePathFor(const QString &executableDir);
