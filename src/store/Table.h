#pragma once

#include "platform/text/Color.h"

#include <QRect>
#include <QString>

class TStringGrid;
class TCanvas;

// The table of a note: "8349", column count, row count, then the cells
// column by column, all separated by ",".
// A cell filter changes what a cell text is written as or read back as.
using CellFilter = QString (*)(const QString &);

QString TableToText(const TStringGrid &grid, CellFilter filter = nullptr);
// Raises EConvertError for a count that is no integer and EListError for a
// missing count; a text not starting with 8349 changes nothing.
void TextToTable(TStringGrid &grid, const QString &text, CellFilter filter = nullptr);
// The destination becomes exactly the source: no cell of its own survives,
// not even outside the size, where it would show again when the table grows.
void CopyTable(const TStringGrid &source, TStringGrid &destination);
// One empty cell; every stored cell is emptied.
void ClearTable(TStringGrid &grid);

// Largest count the decoder takes from a file, so no hand-edited file can
// exhaust memory.
constexpr int MaxTableCount = 1000;

// Column widths and row heights that fill the client area exactly, one
// pixel per grid line between cells.
void SizeTable(TStringGrid &grid, int clientWidth, int clientHeight);
void SizeTable(TStringGrid &grid);

// The background and shown text of a cell with its optional "$digits;" prefix.
struct CellLook
{
    TColor background;
    QString text;
    bool prefixed;
};
CellLook cellLook(const QString &cellText, TColor defaultBackground);

void DrawCellText(TCanvas &canvas, const QRect &rect, const QString &text, bool centreHorizontally,
                  bool centreVertically);
// Draws one cell: the prefix colour, or the default background.
void DrawTableCell(TCanvas &canvas, const QRect &rect, const QString &cellText, TColor defaultBackground);
// Marks the editor's current cell when its own colour hides the sky-blue
// mark: a one-pixel frame in the cell's text colour along its edge.
void DrawCurrentCellMark(TCanvas &canvas, const QRect &rect, const QString &cellText);
