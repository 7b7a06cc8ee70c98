#pragma once

#include "platform/text/Color.h"
#include "platform/text/DateTime.h"

#include <QString>

class TStringGrid;
class TNoteForm;

// What a note window needs of the editor window: its fields, its current
// note and its recorded size. The editor implements it; tests use a fake.
class TNoteEditor
{
public:
    virtual ~TNoteEditor() = default;

    virtual void SetNameText(const QString &text) = 0;          // nameEdit
    virtual void SetSelectedColor(TColor color) = 0;            // colorBox
    virtual void SetMemoColors(TColor color, TColor fontColor) = 0; // textEdit
    virtual void SetMemoText(const QString &text) = 0;          // textEdit (lines end in CR LF)
    virtual TStringGrid &Grid() = 0;                            // tableEdit
    virtual void fitTable() = 0;
    virtual void SetMarked(bool checked) = 0;                   // markCheck
    virtual void SetTimerChecked(bool checked) = 0;             // timerCheck
    virtual void SetSlideShowChecked(bool checked) = 0;         // slideShowCheck
    virtual void SetDatePart(TDateTime date) = 0;               // dateEdit
    virtual void SetTimePart(TDateTime time) = 0;               // timeEdit
    virtual void SetRowCount(int rows) = 0;                     // rowCount
    virtual void SetColCount(int cols) = 0;                     // columnCount
    virtual void SetImagePath(const QString &path) = 0;         // picturePathEdit
    virtual void SetImageInterval(int seconds) = 0;             // slideInterval
    virtual void SetPageIndex(int index) = 0;                   // pages

    // A note has copied itself into the fields: they hold no input of the user's now.
    virtual void FieldsFilled() {}

    virtual TNoteForm *NoteForm() const = 0;
    virtual void SetNoteForm(TNoteForm *note) = 0;
    // "Entfernte Notizen…": the removed notes and the history, to bring notes back.
    virtual void ShowRemovedNotes() {}
    virtual int MainWidth() const = 0;
    virtual int MainHeight() const = 0;
    // Gives the editor the rectangle and shows it.
    virtual void ShowEditor(const QRect &bounds) = 0;
};

// The editor the note windows talk to; none while it does not exist.
TNoteEditor *noteEditor();
void setNoteEditor(TNoteEditor *editor);
