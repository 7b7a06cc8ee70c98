#pragma once

#include <QString>

// Where the notes are kept: Notes.nts beside the executable, or, when that
// folder is not writable (an installed program), in the user's data folder
// $XDG_DATA_HOME/velnor (~/.local/share/velnor when unset), created on demand.
QString notesFilePath();
QString notesFilePathFor(const QString &executableDir);
