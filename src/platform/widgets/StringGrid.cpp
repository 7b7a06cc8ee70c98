#include "platform/widgets/StringGrid.h"

#include "platform/widgets/Canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TStringGrid::TStringGrid(QWidget *parent)
    : QWidget(parent)
    , FColWidths(1, DefaultColWidth)
    , FRowHeights(1, DefaultRowHeight)
{
    setFont(windowFont());
    setFocusPolicy(Qt::StrongFocus);
}

void TStringGrid::SetColCount(int count)
{
    count = std::max(count, 1);
    if (count == FColCount)
        return;
    FColCount = count;
    if (FColWidths.size() < count)
        FColWidths.resize(count, DefaultColWidth);
    if (FCol >= count)
        SetCurrent(count - 1, FRow);
    update();
}

void TStringGrid::SetRowCount(int count)
{
    count = std::max(count, 1);
    if (count == FRowCount)
        return;
    FRowCount = count;
    if (FRowHeights.size() < count)
        FRowHeights.resize(count, DefaultRowHeight);
    if (FRow >= count)
        SetCurrent(FCol, count - 1);
    update();
}

QString TStringGrid::Cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= FCells.size() || row >= FCells[col].size())
        return {};
    return FCells[col][row];
}

void TStringGrid::SetCell(int col, int row, const QString &text)
{
    if (col < 0 || row < 0)
        return;
    if (col >= FCells.size())
        FCells.resize(col + 1);
    if (row >= FCells[col].size()) {
        if (text.isEmpty())
            return;
        FCells[col].resize(row + 1);
    }
    if (FCells[col][row] == text)
        return;
    FCells[col][row] = text;
    if (col < FColCount && row < FRowCount)
        update(CellRect(col, row));
}

void TStringGrid::clearCells()
{
    if (FCells.isEmpty())
        return;
    FCells.clear();
    update();
}

int TStringGrid::ColWidth(int col) const
{
    return col >= 0 && col < FColWidths.size() ? FColWidths[col] : DefaultColWidth;
}

void TStringGrid::SetColWidth(int col, int width)
{
    if (col < 0)
        return;
    if (col >= FColWidths.size())
        FColWidths.resize(col + 1, DefaultColWidth);
    if (FColWidths[col] == width)
        return;
    FColWidths[col] = width;
    update();
}

int TStringGrid::RowHeight(int row) const
{
    return row >= 0 && row < FRowHeights.size() ? FRowHeights[row] : DefaultRowHeight;
}

void TStringGrid::SetRowHeight(int row, int height)
{
    if (row < 0)
        return;
    if (row >= FRowHeights.size())
        FRowHeights.resize(row + 1, DefaultRowHeight);
    if (FRowHeights[row] == height)
        return;
    FRowHeights[row] = height;
    update();
}

void TStringGrid::SetCurrent(int col, int row)
{
    col = std::clamp(col, 0, FColCount - 1);
    row = std::clamp(row, 0, FRowCount - 1);
    if (col == FCol && row == FRow)
        return;
    const QRect old = CellRect(FCol, FRow);
    FCol = col;
    FRow = row;
    update(old);
    update(CellRect(FCol, FRow));
    Q_EMIT currentChanged(FCol, FRow);
}

QRect TStringGrid::CellRect(int col, int row) const
{
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += std::max(ColWidth(c), 0) + 1;
    int y = 0;
    for (int r = 0; r < row; ++r)
        y += std::max(RowHeight(r), 0) + 1;
    return QRect(x, y, std::max(ColWidth(col), 0), std::max(RowHeight(row), 0));
}

bool TStringGrid::MouseToCell(const QPoint &point, int &col, int &row) const
{
    col = row = -1;
    if (point.x() < 0 || point.y() < 0)
        return false;
    // A grid line belongs to the cell left of it and above it.
    int x = 0;
    for (int c = 0; c < FColCount; ++c) {
        x += std::max(ColWidth(c), 0) + 1;
        if (point.x() < x) {
            col = c;
            break;
        }
    }
    int y = 0;
    for (int r = 0; r < FRowCount; ++r) {
        y += std::max(RowHeight(r), 0) + 1;
        if (point.y() < y) {
            row = r;
            break;
        }
    }
    if (col < 0 || row < 0) {
        col = row = -1;
        return false;
    }
    return true;
}

void TStringGrid::SetColor(TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    update();
}

void TStringGrid::paintTo(QPainter &painter)
{
    TCanvas canvas(painter);
    canvas.setFont(font());
    canvas.setBrushColor(FColor);
    canvas.FillRect(rect());
    const QColor line = toQColor(clSilver);
    int y = 0;
    for (int r = 0; r < FRowCount; ++r) {
        const int h = std::max(RowHeight(r), 0);
        int x = 0;
        for (int c = 0; c < FColCount; ++c) {
            const int w = std::max(ColWidth(c), 0);
            const QRect cell(x, y, w, h);
            if (FOnDrawCell) {
                canvas.setBrushColor(FColor);
                canvas.setFontColor(clWindowText);
                painter.save();
                FOnDrawCell(*this, canvas, c, r, cell, c == FCol && r == FRow);
                painter.restore();
            }
            x += w;
            painter.fillRect(QRect(x, y, 1, h + 1), line);
            x += 1;
        }
        y += h;
        painter.fillRect(QRect(0, y, x, 1), line);
        y += 1;
    }
}

void TStringGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTo(painter);
}

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    int col, row;
    if (MouseToCell(event->position().toPoint(), col, row))
        SetCurrent(col, row);
    Q_EMIT mouseDown(event->button(), event->position().toPoint());
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseUp(event->button(), event->position().toPoint());
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left: SetCurrent(FCol - 1, FRow); break;
    case Qt::Key_Right: SetCurrent(FCol + 1, FRow); break;
    case Qt::Key_Up: SetCurrent(FCol, FRow - 1); break;
    case Qt::Key_Down: SetCurrent(FCol, FRow + 1); break;
    case Qt::Key_Home: SetCurrent(0, FRow); break;
    case Qt::Key_End: SetCurrent(FColCount - 1, FRow); break;
    default: QWidget::keyPressEvent(event); return;
    }
}
