/*
 * Keeps the single editor pointer that noteEditor() returns, which stays null until setNoteEditor
 * stores one.
 */
#include "notes/NoteEditor.h"

namespace {
TNoteEditor *gEditor = nullptr;
}

TNoteEditor *noteEditor()
{
    return gEditor;
}

void setNoteEditor(TNoteEditor *editor)
{
    gEditor = editor;
}
