/*
 * Converts a note's table between a grid widget and its comma-separated text, resizes the grid,
 * and paints its cells. TextToTable and TableToText both walk the cells column by column, so text
 * read back fills the same cells it was written from. The count check in tableCount is the only
 * limit on how large a grid a file can make. Painting reads an optional colour prefix through
 * cellLook, which DrawTableCell and DrawCurrentCellMark share, and picks the text or frame colour
 * with ContrastTextColor so it stays readable on that background.
 */
#include "store/Table.h"

#include "platform/text/Convert.h"
#include "platform/text/Exceptions.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/StringGrid.h"
#include "store/Utils.h"

namespace {
// StrToInt converts the text; this function itself rejects only counts above MaxTableCount, and
// the error message quotes the offending item.
int tableCount(const QString &item)
{
    const int count = StrToInt(item);
    if (count > MaxTableCount)
        throw EConvertError(QStringLiteral("Die Tabelle ist zu groß (%1, höchstens %2)").arg(item).arg(MaxTableCount));
    return count;
}
} // namespace

QString TableToText(const TStringGrid &grid, CellFilter filter)
{
    // Example: a grid of 2 columns and 1 row with cells a and b gives "8349,2,1,a,b"; the filter,
    // when given, applies to each cell but never to the three header items.
    QString text = QStringLiteral("8349,%1,%2").arg(grid.ColCount()).arg(grid.RowCount());
    for (int c = 0; c < grid.ColCount(); ++c)
        for (int r = 0; r < grid.RowCount(); ++r) {
            text += QLatin1Char(',');
            text += filter ? filter(grid.Cell(c, r)) : grid.Cell(c, r);
        }
    return text;
}

void TextToTable(TStringGrid &grid, const QString &text, CellFilter filter)
{
    QStringList items;
    SplitText(text, QStringLiteral(","), items);
    if (items.isEmpty() || items.at(0) != QLatin1String("8349"))
        return;
    if (items.size() < 2)
        raiseListIndexError(1);
    grid.SetColCount(tableCount(items.at(1)));
    if (items.size() < 3)
        raiseListIndexError(2);
    grid.SetRowCount(tableCount(items.at(2)));
    qsizetype i = 3;
    // Cells are filled only while items last: when the text holds fewer than columns times rows,
    // the remaining cells keep what the grid held before, and surplus items are ignored.
    for (int c = 0; c < grid.ColCount() && i < items.size(); ++c)
        for (int r = 0; r < grid.RowCount() && i < items.size(); ++r, ++i)
            grid.SetCell(c, r, filter ? filter(items.at(i)) : items.at(i));
}

void CopyTable(const TStringGrid &source, TStringGrid &destination)
{
    // Without this return, clearCells below would empty the very grid being copied from.
    if (&source == &destination)
        return;
    // Cells the destination kept beyond its old size would come back when it grows.
    destination.clearCells();
    destination.SetColCount(source.ColCount());
    destination.SetRowCount(source.RowCount());
    for (int c = 0; c < destination.ColCount(); ++c)
        for (int r = 0; r < destination.RowCount(); ++r)
            destination.SetCell(c, r, source.Cell(c, r));
}

void ClearTable(TStringGrid &grid)
{
    // Emptied before shrinking, as in CopyTable, so nothing stored comes back when the table is
    // enlarged later.
    grid.clearCells();
    grid.SetColCount(1);
    grid.SetRowCount(1);
}

void SizeTable(TStringGrid &grid, int clientWidth, int clientHeight)
{
    const int cols = grid.ColCount();
    const int rows = grid.RowCount();
    // One pixel per grid line between cells is taken off first, and the remainder of each division
    // goes to the last column or row. Example: width 100 with 3 columns gives w = 98, widths 32,
    // 32 and 34, and 2 lines, 100 in all.
    const int w = clientWidth - (cols - 1);
    const int h = clientHeight - (rows - 1);
    for (int c = 0; c < cols; ++c)
        grid.SetColWidth(c, w / cols + (c == cols - 1 ? w % cols : 0));
    for (int r = 0; r < rows; ++r)
        grid.SetRowHeight(r, h / rows + (r == rows - 1 ? h % rows : 0));
}

void SizeTable(TStringGrid &grid)
{
    SizeTable(grid, grid.width(), grid.height());
}

CellLook cellLook(const QString &cellText, TColor defaultBackground)
{
    // A cell is prefixed only when "$" is its first character and a ";" follows it. Example:
    // "$FF00;Hi" gives a = 1, b = 6, the background HexTextToInt("$FF00") (its cleaning drops the
    // "$") and the shown text "Hi".
    const int a = PosFrom(1, cellText, QStringLiteral("$"));
    const int b = PosFrom(a > 0 ? a + 1 : 1, cellText, QStringLiteral(";"));
    if (a == 1 && b > 1)
        return {HexTextToInt(cellText.left(b - 1)), cellText.mid(b), true};
    return {defaultBackground, cellText, false};
}

void DrawCellText(TCanvas &canvas, const QRect &rect, const QString &text, bool centreHorizontally,
                  bool centreVertically)
{
    const int height = canvas.TextHeight(text);
    const int width = canvas.TextWidth(text);
    // Without centring, the text sits 2 pixels in from the top or left; with centring, text larger
    // than the rectangle gets a negative offset and starts before its edge.
    const int dy = centreVertically ? (rect.height() - height) / 2 : 2;
    const int dx = centreHorizontally ? (rect.width() - width) / 2 : 2;
    canvas.TextRect(rect, rect.left() + dx, rect.top() + dy, text);
}

void DrawTableCell(TCanvas &canvas, const QRect &rect, const QString &cellText, TColor defaultBackground)
{
    const CellLook look = cellLook(cellText, defaultBackground);
    canvas.setBrushColor(look.background);
    canvas.setFontColor(ContrastTextColor(look.background));
    DrawCellText(canvas, rect, look.text, true, true);
}

void DrawCurrentCellMark(TCanvas &canvas, const QRect &rect, const QString &cellText)
{
    // clSkyBlue is only the fallback here: an unprefixed cell returns before it is used, so the
    // frame is drawn on coloured cells only.
    const CellLook look = cellLook(cellText, clSkyBlue);
    if (!look.prefixed)
        return;
    if (rect.isEmpty())
        return;
    const QColor frame = toQColor(ContrastTextColor(look.background));
    QPainter &painter = canvas.painter();
    // Four one-pixel strips; QRect's bottom() and right() are the last row and column inside the
    // rectangle, so the frame lies within the cell.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), frame);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), frame);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), frame);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), frame);
}
