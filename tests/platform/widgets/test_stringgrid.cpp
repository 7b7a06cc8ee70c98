/*
 * Exercises TStringGrid's cell storage, geometry, painting, mouse and keyboard input and
 * accessibility. Column and row counts below one become one, cells outside the current size keep
 * their text, and shrinking pulls the current cell back inside. Hit testing gives each cell its
 * trailing one-pixel grid line, painting sends every cell through a draw handler and puts light
 * grey lines between cells, and clicks and arrow keys move the current cell within bounds. Screen
 * readers see a read-only table whose children run row by row and which follows changes of text,
 * of size and, for a grid that takes the keyboard, of the current cell.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/widgets/Canvas.h"
#include "platform/widgets/StringGrid.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

TEST(StringGrid, CountsBelowOneBecomeOne)
{
    TStringGrid grid;
    grid.SetColCount(0);
    grid.SetRowCount(-3);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.RowCount(), 1);
}

// Shrinking to 1 x 1 and growing back to 3 x 3 must not erase cell (2,2); a cell never set, even
// one far outside the size, reads as empty.
TEST(StringGrid, CellsSurviveShrinking)
{
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetCell(2, 2, q("weit"));
    grid.SetColCount(1);
    grid.SetRowCount(1);
    grid.SetColCount(3);
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Cell(2, 2), q("weit"));
    EXPECT_EQ(grid.Cell(5, 5), q(""));
}

// With (2,2) current, shrinking to 2 columns and 1 row clamps it to the last cell left, column 1
// and row 0.
TEST(StringGrid, CurrentCellFollowsShrinking)
{
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetCurrent(2, 2);
    grid.SetColCount(2);
    grid.SetRowCount(1);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 0);
}

// With two 10-pixel columns and two 5-pixel rows, cell (0,0) covers x 0..10 and y 0..5 including
// its lines, column 1 runs from x 11 to its line at 21, and row 1 from y 6 to 11; x 22, y 12 and
// negative coordinates hit nothing.
TEST(StringGrid, HitTestIncludesTrailingGridLine)
{
    TStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetColWidth(0, 10);
    grid.SetColWidth(1, 10);
    grid.SetRowHeight(0, 5);
    grid.SetRowHeight(1, 5);
    const struct
    {
        QPoint point;
        int col, row;
    } cases[] = {
        {{0, 0}, 0, 0}, {{9, 4}, 0, 0}, {{10, 5}, 0, 0}, {{11, 6}, 1, 1}, {{20, 10}, 1, 1},
        {{21, 0}, 1, 0}, {{22, 0}, -1, -1}, {{0, 12}, -1, -1}, {{-1, 0}, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        // Both outputs start at 7, so a miss must actually write -1 into each rather than leave
        // them untouched.
        int col = 7, row = 7;
        // MouseToCell returns true exactly when a cell was hit.
        EXPECT_EQ(grid.MouseToCell(c.point, col, row), c.col >= 0);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
    // CellRect leaves out the trailing line: column 1 starts at 10 + 1 and row 1 at 5 + 1, each 10
    // by 5 pixels.
    EXPECT_EQ(grid.CellRect(1, 1), QRect(11, 6, 10, 5));
}

TEST(StringGrid, DrawsCellsThroughCallbackAndLinesBetween)
{
    TStringGrid grid;
    // 21 by 11 pixels covers both columns and rows with only the lines between them, at x 10 and y
    // 5.
    grid.resize(21, 11);
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetColWidth(0, 10);
    grid.SetColWidth(1, 10);
    grid.SetRowHeight(0, 5);
    grid.SetRowHeight(1, 5);
    QList<QRect> drawn;
    grid.SetDrawCellHandler([&](TStringGrid &, TCanvas &canvas, int col, int row, const QRect &rect, bool current) {
        drawn.append(rect);
        // The current cell, (0,0) unless moved, is red; the others are blue when col + row is odd
        // and lime when it is even.
        canvas.setBrushColor(current ? clRed : (col + row) % 2 ? clBlue : clLime);
        canvas.FillRect(rect);
    });
    // The image starts black, so any pixel neither the handler nor the grid painted would stand
    // out.
    QImage image(21, 11, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    grid.paintTo(painter);
    painter.end();
    EXPECT_EQ(drawn.size(), 4);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0)); // current cell
    EXPECT_EQ(image.pixel(9, 4), qRgb(255, 0, 0));
    // (11,0) lies in cell (1,0), which is odd and so blue; (20,10) lies in cell (1,1), which is
    // even and so lime.
    EXPECT_EQ(image.pixel(11, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(20, 10), qRgb(0, 255, 0));
    const QRgb line = qRgb(192, 192, 192);
    // x 10 is the line between the columns and y 5 the line between the rows, both in the grid's
    // light grey.
    EXPECT_EQ(image.pixel(10, 2), line);
    EXPECT_EQ(image.pixel(3, 5), line);
}

TEST(StringGrid, ClickAndArrowKeysMoveCurrentCell)
{
    TStringGrid grid;
    grid.resize(200, 100);
    grid.SetColCount(3);
    grid.SetRowCount(2);
    for (int c = 0; c < 3; ++c)
        grid.SetColWidth(c, 50);
    // Simulated mouse and key input needs the window shown and exposed first.
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy down(&grid, &TStringGrid::mouseDown);
    // With 50-pixel columns, x 60 lies past column 0 and its line at 50, so it is in column 1; y
    // 30 falls in row 1 at the grid's default row height.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    ASSERT_EQ(down.size(), 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
    // A second Right at the last column stays there.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 0);
    // A click beside the cells keeps the current cell.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(190, 90));
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 0);
}

// What a screen reader gets: one cell's name after another, row by row.
QStringList cellNames(QAccessibleInterface *table)
{
    QStringList names;
    for (int i = 0; i < table->childCount(); ++i)
        names.append(table->child(i)->text(QAccessible::Name));
    return names;
}

// A 3 x 2 table as a note keeps it: column by column, one cell with its own colour.
void fillThreeByTwo(TStringGrid &grid)
{
    grid.SetColCount(3);
    grid.SetRowCount(2);
    // Indexed [column][row]; B2 carries the 8-character prefix "$0000FF;", which the shown-text
    // handler strips with mid(8) so that only "B2" is shown.
    const char *cells[3][2] = {{"A1", "A2"}, {"B1", "$0000FF;B2"}, {"C1", ""}};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r)
            grid.SetCell(c, r, q(cells[c][r]));
    // The colour prefix is drawn as a colour, not as text.
    grid.SetShownTextHandler(
        [](const QString &cell) { return cell.startsWith(QLatin1Char('$')) ? cell.mid(8) : cell; });
}

// Children are numbered row by row, index = row * 3 + column, so B2 at row 1, column 1 is child 4
// and is named without its colour prefix.
TEST(StringGrid, ScreenReadersGetATableWithItsCellsRowByRow)
{
    TStringGrid grid;
    grid.setFocusPolicy(Qt::NoFocus);
    fillThreeByTwo(grid);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface *cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 2);
    EXPECT_EQ(cells->columnCount(), 3);
    EXPECT_EQ(cellNames(table), QStringList({q("A1"), q("B1"), q("C1"), q("A2"), q("B2"), q("")}));
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface *cell = table->child(i);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->parent(), table);
        EXPECT_EQ(table->indexOfChild(cell), i);
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        // Each child's own row and column must lead back to that same interface through cellAt.
        EXPECT_EQ(
            cells->cellAt(cell->tableCellInterface()->rowIndex(), cell->tableCellInterface()->columnIndex()), cell);
        EXPECT_TRUE(cell->state().readOnly);
    }
    // cellAt takes row first, then column: row 2 and column 3 lie just outside the 2 x 3 table.
    EXPECT_EQ(cells->cellAt(2, 0), nullptr);
    EXPECT_EQ(cells->cellAt(0, 3), nullptr);
    // A note's grid shows no current cell, so nothing is selected or focused.
    EXPECT_EQ(cells->selectedCellCount(), 0);
    EXPECT_FALSE(cells->cellAt(0, 0)->state().selected);
}

TEST(StringGrid, ScreenReadersFollowChangesOfTextAndSize)
{
    TStringGrid grid;
    fillThreeByTwo(grid);
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    // cellAt(0, 2) is C1; the same interface object is kept across the shrink and the regrowth
    // below.
    QAccessibleInterface *lastColumn = table->tableInterface()->cellAt(0, 2);
    grid.SetCell(0, 1, q("neu"));
    grid.SetColCount(2);
    // A2 now reads "neu", and the dropped column C no longer appears in the row-by-row list.
    EXPECT_EQ(cellNames(table), QStringList({q("A1"), q("B1"), q("neu"), q("B2")}));
    EXPECT_FALSE(lastColumn->isValid()) << "a cell outside the table is no cell any more";
    grid.SetColCount(3);
    EXPECT_TRUE(lastColumn->isValid());
    EXPECT_EQ(lastColumn->text(QAccessible::Name), q("C1")) << "cells outside the size keep their text";
    // clearCells empties every cell's text, so C1 now reads empty.
    grid.clearCells();
    EXPECT_EQ(lastColumn->text(QAccessible::Name), q(""));
}

TEST(StringGrid, ScreenReadersFollowTheCurrentCellOfAGridThatTakesTheKeyboard)
{
    TStringGrid grid;
    fillThreeByTwo(grid);
    grid.resize(300, 100);
    grid.show();
    grid.activateWindow();
    // Only an active window can give the grid keyboard focus, which the accessible table then
    // reports as a focused current cell.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    QAccessibleTableInterface *cells = table->tableInterface();
    ASSERT_EQ(table->focusChild(), cells->cellAt(0, 0));
    // Right then Down moves from (0,0) to column 1, row 1, which is B2.
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Down);
    QAccessibleInterface *current = table->focusChild();
    ASSERT_EQ(current, cells->cellAt(1, 1));
    EXPECT_EQ(current->text(QAccessible::Name), q("B2"));
    EXPECT_TRUE(current->state().selected);
    EXPECT_TRUE(current->state().focused);
    EXPECT_EQ(cells->selectedCells(), QList<QAccessibleInterface *>({current}));
    EXPECT_FALSE(cells->cellAt(0, 0)->state().selected);
    // The cell a screen reader finds under a point is the one drawn there.
    const QRect b2 = grid.CellRect(1, 1);
    // childAt takes screen coordinates, so the centre of B2's CellRect is mapped to global
    // coordinates first.
    EXPECT_EQ(table->childAt(grid.mapToGlobal(b2.center()).x(), grid.mapToGlobal(b2.center()).y()), current);
}

} // namespace
