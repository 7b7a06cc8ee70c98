/*
 * Checks the table store's text format and how it draws cells. TableToText writes a fixed leading
 * number, the column and row counts, and then every cell column by column, all separated by
 * commas. TextToTable reads that text back, and the tests pin down what it does with short,
 * malformed, oversized or foreign text. Other tests cover copying and clearing grids, how
 * SizeTable splits a client area into columns and rows, the colour-prefix rule in cellLook, and
 * DrawTableCell rendering into an image.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/text/Exceptions.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/StringGrid.h"
#include "store/Table.h"

#include <QImage>
#include <QPainter>

namespace {

// Converts from UTF-8 so that non-ASCII cell texts compare equal to what the grid stores.
QString q(const char *s) { return QString::fromUtf8(s); }

// Sets the size first and then writes cells column by column, the same order the text format uses.
// Entries missing from cells become empty strings through QStringList::value, so fill(grid, 4, 4,
// {}) gives an empty 4x4 grid.
void fill(TStringGrid &grid, int cols, int rows, const QStringList &cells)
{
    grid.SetColCount(cols);
    grid.SetRowCount(rows);
    int i = 0;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            grid.SetCell(c, r, cells.value(i++));
}

TEST(TableEncoding, ColumnByColumn)
{
    TStringGrid grid;
    fill(grid, 2, 2, {q("a"), q("b"), q("c"), q("d")});
    // Column 0 holds a and b, and column 1 holds c and d, so after the counts the text lists
    // column 0 top to bottom and then column 1.
    EXPECT_EQ(TableToText(grid), q("8349,2,2,a,b,c,d"));
    ClearTable(grid);
    // A cleared grid is 1x1 with one empty cell, so the text ends in a comma followed by nothing.
    EXPECT_EQ(TableToText(grid), q("8349,1,1,"));
}

TEST(TableEncoding, RoundTripKeepsSizeAndCells)
{
    TStringGrid source;
    // The cells include a colour prefix, a blank, an umlaut and empty strings, and all of them
    // must survive. None holds a comma, which the format cannot carry, as
    // comma_in_cell_shifts_later_cells shows.
    fill(source, 3, 2, {q("Ä"), q(""), q("$0000FF;rot"), q("x y"), q(""), q("last")});
    TStringGrid target;
    TextToTable(target, TableToText(source));
    ASSERT_EQ(target.ColCount(), 3);
    ASSERT_EQ(target.RowCount(), 2);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(target.Cell(c, r), source.Cell(c, r)) << c << "," << r;
}

// A size change applies even when cells are missing: new cells are empty and old ones keep their
// text. Counts of zero or below are raised to 1. Items beyond the new size are dropped, so "a,b,c"
// in a 2x1 grid keeps only a and b. A count may also be written in hex with a dollar sign.
TEST(TableDecoding, Cases)
{
    const struct
    {
        const char *name;
        const char *text;
        int cols, rows;
        QStringList cells; // column by column over the resulting size
    } cases[] = {
        {"counts_without_cells_keep_old_cells", "8349,3,2", 3, 2,
         {q("old00"), q("old01"), q("old10"), q("old11"), q(""), q("")}},
        {"zero_counts_become_one", "8349,0,0", 1, 1, {q("old00")}},
        {"negative_counts_become_one", "8349,-4,-1", 1, 1, {q("old00")}},
        {"one_item_fills_first_cell", "8349,2,2,a", 2, 2, {q("a"), q("old01"), q("old10"), q("old11")}},
        {"comma_in_cell_shifts_later_cells", "8349,2,1,a,b,c", 2, 1, {q("a"), q("b")}},
        {"hex_count_accepted", "8349,$2,1,a,b", 2, 1, {q("a"), q("b")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStringGrid grid;
        // Every case starts from the same 2x2 grid, so the expected cells show which old contents
        // survive the resize.
        fill(grid, 2, 2, {q("old00"), q("old01"), q("old10"), q("old11")});
        TextToTable(grid, q(c.text));
        ASSERT_EQ(grid.ColCount(), c.cols);
        ASSERT_EQ(grid.RowCount(), c.rows);
        int i = 0;
        for (int col = 0; col < c.cols; ++col)
            for (int row = 0; row < c.rows; ++row)
                EXPECT_EQ(grid.Cell(col, row), c.cells.value(i++)) << col << "," << row;
    }
}

TEST(TableDecoding, OtherTextsChangeNothing)
{
    // Only text that begins exactly with the marker number and a comma is decoded. Empty text,
    // another number, a word or a leading comma leave the grid untouched and throw nothing.
    for (const char *text : {"", "8348,2,2,a,b,c,d", "x", ",8349,1,1"}) {
        SCOPED_TRACE(text);
        TStringGrid grid;
        fill(grid, 2, 1, {q("a"), q("b")});
        TextToTable(grid, q(text));
        EXPECT_EQ(TableToText(grid), q("8349,2,1,a,b"));
    }
}

TEST(TableDecoding, Errors)
{
    const struct
    {
        const char *name;
        const char *text;
        const char *message;
        // Records the column count left after the failure. The column count is applied before the
        // row count is parsed, so a bad row count keeps the new count (3, 4, or 1 for
        // "8349,1,2000000000"). A bad or missing column count keeps the original 2.
        int colsAfter;
    } cases[] = {
        {"column_count_not_integer", "8349,x,1,a", "'x' ist kein gültiger Integerwert", 2},
        {"row_count_not_integer_after_columns_set", "8349,3,1.5,a", "'1.5' ist kein gültiger Integerwert", 3},
        {"empty_row_count", "8349,3,,a", "'' ist kein gültiger Integerwert", 3},
        {"missing_column_count", "8349", "Listenindex außerhalb des gültigen Bereichs (1)", 2},
        {"missing_row_count", "8349,4", "Listenindex außerhalb des gültigen Bereichs (2)", 4},
        {"missing_row_count_after_comma", "8349,4,", "Listenindex außerhalb des gültigen Bereichs (2)", 4},
        {"count_over_bound", "8349,1001,1", "Die Tabelle ist zu groß (1001, höchstens 1000)", 2},
        {"huge_row_count", "8349,1,2000000000", "Die Tabelle ist zu groß (2000000000, höchstens 1000)", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStringGrid grid;
        fill(grid, 2, 1, {q("a"), q("b")});
        try {
            TextToTable(grid, q(c.text));
            // Reaching this line means TextToTable returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), q(c.message));
        }
        EXPECT_EQ(grid.ColCount(), c.colsAfter);
    }
}

TEST(TableCopy, CopiesSizeAndCellsAndClears)
{
    TStringGrid source, target;
    fill(source, 2, 3, {q("a"), q("b"), q("c"), q("d"), q("e"), q("f")});
    // The target starts larger than the source, so the copy has to shrink it as well as fill it.
    fill(target, 4, 4, {});
    CopyTable(source, target);
    EXPECT_EQ(TableToText(target), q("8349,2,3,a,b,c,d,e,f"));
    ClearTable(target);
    EXPECT_EQ(target.ColCount(), 1);
    EXPECT_EQ(target.RowCount(), 1);
    EXPECT_EQ(target.Cell(0, 0), q(""));
}

// The widths plus one pixel between neighbouring columns add up to the client width:
// 125+1+125+1+125 = 377. Any leftover goes to the last column, as in 125+1+125+1+126 = 378 and
// 2+1+2+1+4 = 10.
TEST(TableSizing, FillsClientExactly)
{
    const struct
    {
        int width, cols;
        QList<int> widths;
    } cases[] = {
        {377, 3, {125, 125, 125}},
        {378, 3, {125, 125, 126}},
        {10, 3, {2, 2, 4}},
        {100, 1, {100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        TStringGrid grid;
        grid.SetColCount(c.cols);
        // Rows equal columns, and width is passed as height, so row heights are checked against
        // the same expected list.
        grid.SetRowCount(c.cols);
        SizeTable(grid, c.width, c.width);
        for (int i = 0; i < c.cols; ++i) {
            EXPECT_EQ(grid.ColWidth(i), c.widths[i]);
            EXPECT_EQ(grid.RowHeight(i), c.widths[i]);
        }
        // The last cell ends on the client's last pixel.
        EXPECT_EQ(grid.CellRect(c.cols - 1, 0).right(), c.width - 1);
    }
}

// Text that begins with a dollar sign, up to eight hex digits and a semicolon gets that colour as
// background and shows only the rest. The digits are read in TColor order, so $0000FF is clRed and
// $FF0000 is clBlue. Empty digits or nine digits give black. Anything else keeps the default
// background and shows the text unchanged.
TEST(CellLook, PrefixRules)
{
    const struct
    {
        const char *name;
        const char *text;
        TColor background;
        const char *shown;
    } cases[] = {
        {"red_prefix", "$0000FF;Achtung", clRed, "Achtung"},
        {"yellow_prefix", "$00FFFF;Gelb", clYellow, "Gelb"},
        {"blue_prefix", "$FF0000;x", clBlue, "x"},
        {"prefix_without_text", "$000080;", clMaroon, ""},
        {"empty_digits_black", "$;x", clBlack, "x"},
        {"nine_digits_black", "$123456789;x", clBlack, "x"},
        {"dollar_not_first", "x$FF;y", clWindow, "x$FF;y"},
        {"leading_blank", " $FF;y", clWindow, " $FF;y"},
        {"no_semicolon", "$FF", clWindow, "$FF"},
        {"semicolon_before_dollar_ignored", ";$FF;z", clWindow, ";$FF;z"},
        {"plain", "Milch", clWindow, "Milch"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CellLook look = cellLook(q(c.text), clWindow);
        EXPECT_EQ(look.background, c.background);
        EXPECT_EQ(look.text, q(c.shown));
    }
}

// Renders one 80x24 cell into an image prefilled with magenta, so any pixel DrawTableCell leaves
// unpainted shows up as magenta.
class CellDrawing : public ::testing::Test
{
protected:
    QImage draw(const QString &cell, TColor defaultBackground)
    {
        QImage image(80, 24, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        TCanvas canvas(painter);
        QFont font = windowFont();
        // Without antialiasing every text pixel is exactly the text colour, which lets the tests
        // count pure white or black pixels.
        font.setStyleStrategy(QFont::NoAntialias);
        canvas.setFont(font);
        DrawTableCell(canvas, QRect(0, 0, 80, 24), cell, defaultBackground);
        return image;
    }

    // Both edges of area are inclusive, matching QRect's bottom() and right().
    static int count(const QImage &image, QRgb colour, const QRect &area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
};

TEST_F(CellDrawing, RedCellWithWhiteCentredText)
{
    const QImage image = draw(q("$0000FF;Achtung"), clWindow);
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(0, 0), red);
    EXPECT_EQ(image.pixel(79, 23), red);
    EXPECT_EQ(count(image, qRgb(255, 0, 255), image.rect()), 0);
    // Only red and white, and the text's white sits in the middle.
    EXPECT_EQ(count(image, red, image.rect()) + count(image, white, image.rect()), 80 * 24);
    // White text in both halves, and none in the outer 10-pixel strips, shows the text is centred
    // horizontally.
    const int left = count(image, white, QRect(0, 0, 40, 24));
    const int right = count(image, white, QRect(40, 0, 40, 24));
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
    EXPECT_EQ(count(image, white, QRect(0, 0, 10, 24)), 0);
    EXPECT_EQ(count(image, white, QRect(70, 0, 10, 24)), 0);
}

TEST_F(CellDrawing, YellowCellWithBlackText)
{
    const QImage image = draw(q("$00FFFF;Gelb"), clWindow);
    const QRgb yellow = qRgb(255, 255, 0), black = qRgb(0, 0, 0);
    EXPECT_EQ(image.pixel(0, 0), yellow);
    EXPECT_GT(count(image, black, image.rect()), 10);
    EXPECT_EQ(count(image, yellow, image.rect()) + count(image, black, image.rect()), 80 * 24);
}

TEST_F(CellDrawing, PlainCellUsesDefaultBackground)
{
    const QImage image = draw(q("Text"), clWindow);
    const QRgb window = toQColor(clWindow).rgb();
    EXPECT_EQ(image.pixel(0, 0), window);
    EXPECT_EQ(image.pixel(79, 23), window);
    EXPECT_GT(count(image, qRgb(0, 0, 0), image.rect()), 10);
    // The default background passed in is used for plain text: clSkyBlue should come out as
    // rgb(166, 202, 240).
    const QImage current = draw(q("Text"), clSkyBlue);
    EXPECT_EQ(current.pixel(0, 0), qRgb(166, 202, 240));
}

TEST_F(CellDrawing, WideTextIsCutOnBothSides)
{
    // The text is far wider than the cell. Black in the outermost 3-pixel strips on both sides
    // shows it is centred and clipped at both edges, not left-aligned.
    const QImage image = draw(q("WWWWWWWWWWWWWWWWWWWWWWWWWW"), clWindow);
    // Text reaches both edges of the cell but never beyond it.
    EXPECT_GT(count(image, qRgb(0, 0, 0), QRect(0, 0, 3, 24)), 0);
    EXPECT_GT(count(image, qRgb(0, 0, 0), QRect(77, 0, 3, 24)), 0);
}

} // namespace
