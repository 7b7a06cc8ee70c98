#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/widgets/Canvas.h"
#include "platform/widgets/StringGrid.h"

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
        int col = 7, row = 7;
        EXPECT_EQ(grid.MouseToCell(c.point, col, row), c.col >= 0);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
    EXPECT_EQ(grid.CellRect(1, 1), QRect(11, 6, 10, 5));
}

TEST(StringGrid, DrawsCellsThroughCallbackAndLinesBetween)
{
    TStringGrid grid;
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
        canvas.setBrushColor(current ? clRed : (col + row) % 2 ? clBlue : clLime);
        canvas.FillRect(rect);
    });
    QImage image(21, 11, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    grid.paintTo(painter);
    painter.end();
    EXPECT_EQ(drawn.size(), 4);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0)); // current cell
    EXPECT_EQ(image.pixel(9, 4), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(11, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(20, 10), qRgb(0, 255, 0));
    const QRgb line = qRgb(192, 192, 192);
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
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy down(&grid, &TStringGrid::mouseDown);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(60, 30));
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    ASSERT_EQ(down.size(), 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 2);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 0);
    // A click beside the cells keeps the current cell.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(190, 90));
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), 0);
}

} // namespace
