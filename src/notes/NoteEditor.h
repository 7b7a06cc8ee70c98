#pragma once

#include "platform/Color.h"
#include "platform/DateTime.h"

#include <QString>

class TStringGrid;
class TNoteForm;

// What a note window needs of the editor window: its fields, its current
// note and its recorded size. The editor implements it; tests use a fake.
class TNoteEditor
{
public:
    virtual ~TNoteEditor() = default;

    virtual void SetNameText(const QString &text) = 0;          // Edit1
    virtual void SetSelectedColor(TColor color) = 0;            // ColorBox1
    virtual void SetMemoColors(TColor color, TColor fontColor) = 0; // Memo1
    virtual void SetMemoText(const QString &text) = 0;          // Memo1 (lines end in CR LF)
    virtual TStringGrid &Grid() = 0;                            // Grid1
    virtual void fitTable() = 0;
    virtual void SetMarked(bool checked) = 0;                   // CheckBox1
    virtual void SetTimerChecked(bool checked) = 0;             // CheckBox2
    virtual void SetSlideShowChecked(bool checked) = 0;         // CheckBox3
    virtual void SetDatePart(TDateTime date) = 0;               // DateTimePicker1
    virtual void SetTimePart(TDateTime time) = 0;               // DateTimePicker2
    virtual void SetRowCount(int rows) = 0;                     // GridUpDown1
    virtual void SetColCount(int cols) = 0;                     // GridUpDown2
    virtual void SetImagePath(const QString &path) = 0;         // ImageEdit1
    virtual void SetImageInterval(int seconds) = 0;             // ImageUpDown1
    virtual void SetPageIndex(int index) = 0;                   // PageControl1

    virtual TNoteForm *NoteForm() const = 0;
    virtual void SetNoteForm(TNoteForm *note) = 0;
    virtual int MainWidth() const = 0;
    virtual int MainHeight() const = 0;
    // Gives the editor the rectangle and shows it.
    virtual void ShowEditor(const QRect &bounds) = 0;
};

// The editor the note windows talk to; none while it does not exist.
TNoteEditor *noteEditor();
void setNoteEditor(TNoteEditor *editor);
