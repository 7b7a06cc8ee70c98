#pragma once

#include "platform/text/Color.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class TCanvas;

// The string grid of the component library as the program uses it: no
// header cells, no scroll bars, no in-place editing, 1-pixel grid lines
// between cells, cells drawn by a callback. Cells outside the current size
// keep their text and show again when the grid grows back. Screen readers
// get it as a table whose cells come row by row.
class TStringGrid : public QWidget
{
    Q_OBJECT
public:
    using DrawCellHandler = std::function<void(TStringGrid &grid, TCanvas &canvas, int col, int row,
                                               const QRect &rect, bool current)>;

    explicit TStringGrid(QWidget *parent = nullptr);

    int ColCount() const { return FColCount; }
    void SetColCount(int count);
    int RowCount() const { return FRowCount; }
    void SetRowCount(int count);

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    // Empties every stored cell, those outside the current size as well.
    void clearCells();

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);

    // The current cell; only the editor's grid shows it.
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    void SetCurrent(int col, int row);

    QRect CellRect(int col, int row) const;
    // The cell under a point in client coordinates; false beside the cells.
    bool MouseToCell(const QPoint &point, int &col, int &row) const;

    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    void SetDrawCellHandler(DrawCellHandler handler) { FOnDrawCell = std::move(handler); update(); }
    // What a screen reader gets of a cell: the text the draw handler shows,
    // which may leave out parts of the stored text. The stored text when unset.
    using ShownTextHandler = std::function<QString(const QString &cellText)>;
    void SetShownTextHandler(ShownTextHandler handler) { FShownText = std::move(handler); }
    QString ShownCell(int col, int row) const;
    // Renders the grid as paintEvent does; pixel tests use this on an image.
    void paintTo(QPainter &painter);

    static constexpr int DefaultColWidth = 64;
    static constexpr int DefaultRowHeight = 24;

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button, QPoint pos);
    void mouseUp(Qt::MouseButton button, QPoint pos);
    void currentChanged(int col, int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int FColCount = 1;
    int FRowCount = 1;
    QVector<QVector<QString>> FCells; // [col][row], grows, never shrinks
    QVector<int> FColWidths;
    QVector<int> FRowHeights;
    int FCol = 0;
    int FRow = 0;
    TColor FColor = clWindow;
    DrawCellHandler FOnDrawCell;
    ShownTextHandler FShownText;
};
