#pragma once

#include "platform/text/Color.h"
#include "platform/text/DateTime.h"

#include <QString>

class TStringGrid;

// What a line of the notes file reads and writes of a note. The note window
// implements it; the line format itself never needs a window.
class NoteAttributes
{
public:
    virtual ~NoteAttributes() = default;

    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString &caption) = 0;
    virtual TColor TitleColor() const = 0;
    virtual void SetTitleColor(TColor color) = 0;
    virtual TColor MemoColor() const = 0;
    virtual void SetMemoColor(TColor color) = 0;
    virtual int View() const = 0; // active page, -1 none
    virtual void SetView(int index) = 0;
    virtual QString MemoText() const = 0;
    virtual void SetMemoText(const QString &text) = 0;
    virtual TStringGrid &Table() = 0;
    virtual const TStringGrid &Table() const = 0;
    virtual void SizeTable() = 0;
    // Shows the picture of a source without changing ImageFilePath.
    virtual void ShowPicture(const QString &path) = 0;

    virtual bool GetCheck() const = 0;
    virtual void SetCheck(bool value) = 0;
    virtual bool GetTargetTimer() const = 0;
    virtual void SetTargetTimer(bool value) = 0;
    virtual TDateTime DateTime() const = 0;
    virtual void SetDateTime(TDateTime value) = 0;
    virtual bool GetImageTimer() const = 0;
    virtual void SetImageTimer(bool value) = 0;
    virtual QString ImageFilePath() const = 0;
    virtual void SetImageFilePath(const QString &path) = 0;
    virtual int ImageInterval() const = 0;
    virtual void SetImageInterval(int seconds) = 0;

    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetLeft(int value) = 0;
    virtual void SetTop(int value) = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;
};

// One line of the notes file for a note: TAB-separated key=value fields.
QString NoteToLine(const NoteAttributes &note);

// Applies the fields of a line in order. An error stops at the failing field
// (the fields before it stay applied) and passes to the caller.
void ApplyNoteLine(NoteAttributes &note, const QString &line);

// Whether a line has at least one field of a note (NAME=, COLOR=, ...). A
// file none of whose lines has one is no notes file.
bool carriesNoteField(const QString &line);

// The character that stands for a line break inside the text field.
constexpr char16_t LineBreakMark = 8;
// What a "," inside a table cell is written as; it looks alike, exists in
// Windows-1252 and is turned back on reading.
constexpr char16_t CellCommaMark = 0x201A;
