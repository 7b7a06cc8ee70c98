/*
 * Implements a text grid that draws its cells through a caller's callback, keeps a current cell
 * moved by mouse and arrow keys, and presents itself to screen readers as a table. Cell texts live
 * in FCells, indexed by column and then row, and may lie beyond the visible counts. Widths and
 * heights are kept per column and row and fall back to defaults. CellRect, MouseToCell and paintTo
 * share one geometry: each cell followed by a one-pixel grid line. The accessible table creates
 * one cell interface per position on demand, registers it with Qt and deletes all of them with
 * itself.
 */
#include "platform/widgets/StringGrid.h"

#include "platform/widgets/Canvas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

// Whether the grid shows its current cell: only a grid that takes the
// keyboard (the editor's) does.
bool showsCurrent(const TStringGrid &grid)
{
    // The constructor sets StrongFocus; a grid later set to NoFocus reports no current, selected
    // or focused cell to screen readers.
    return grid.focusPolicy() != Qt::NoFocus;
}

// One cell for screen readers. Cells are no widgets: Qt's accessibility
// registry owns these, and the grid's own interface removes them with it.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridCellAccessible(TStringGrid *grid, int col, int row)
        : FGrid(grid)
        , FCol(col)
        , FRow(row)
    {
    }

    // A cell stays valid while its grid exists and its position lies inside the current counts;
    // shrinking the grid invalidates the cells outside without deleting them.
    bool isValid() const override { return FGrid && FCol < FGrid->ColCount() && FRow < FGrid->RowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FGrid ? FGrid->window()->windowHandle() : nullptr; }
    // The parent is looked up from the grid each time rather than stored.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(FGrid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || (kind != QAccessible::Name && kind != QAccessible::Value))
            return {};
        return FGrid->ShownCell(FCol, FRow);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = FGrid->CellRect(FCol, FRow);
        // CellRect is in grid coordinates, while accessibility expects global ones.
        return QRect(FGrid->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // The cells are written through the editor's field, never in place.
        state.readOnly = true;
        if (showsCurrent(*FGrid)) {
            state.selectable = true;
            state.focusable = true;
            state.selected = isSelected();
            // A cell is focused only when it is the current cell and the grid itself has keyboard
            // focus.
            state.focused = state.selected && FGrid->hasFocus();
        }
        if (!FGrid->isVisible())
            state.invisible = true;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && showsCurrent(*FGrid) && FGrid->Col() == FCol && FGrid->Row() == FRow;
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return FCol; }
    int rowIndex() const override { return FRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // A QPointer, so a cell that outlives its grid reports invalid instead of using a deleted
    // widget.
    QPointer<TStringGrid> FGrid;
    int FCol;
    int FRow;
};

// The grid as a table: its cells are its children, row by row, as a screen
// reader reads a table.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(TStringGrid *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }
    ~GridAccessible() override
    {
        // Every registered cell interface is deleted through deleteAccessibleInterface, because
        // Qt's registry owns them.
        for (const QAccessible::Id id : std::as_const(FCells))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Children are numbered row by row, index = row * ColCount + column. With 3 columns, index 7
    // is row 2, column 1.
    int childCount() const override { return grid()->RowCount() * grid()->ColCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cellAt(index / grid()->ColCount(), index % grid()->ColCount());
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only cell interfaces whose parent is this table are recognised.
        if (!child || child->role() != QAccessible::Cell || child->parent() != this)
            return -1;
        auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
        return cell ? cell->rowIndex() * grid()->ColCount() + cell->columnIndex() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        int col = -1, row = -1;
        // Screen readers pass global coordinates; MouseToCell needs grid coordinates and rejects
        // points outside every cell.
        if (!grid()->MouseToCell(grid()->mapFromGlobal(QPoint(x, y)), col, row))
            return nullptr;
        return cellAt(row, col);
    }
    QAccessibleInterface *focusChild() const override
    {
        return grid()->hasFocus() && showsCurrent(*grid()) ? cellAt(grid()->Row(), grid()->Col()) : nullptr;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= grid()->RowCount() || column >= grid()->ColCount())
            return nullptr;
        // The hash key is (column, row), while the arguments come as (row, column).
        const auto key = qMakePair(column, row);
        if (const auto found = FCells.constFind(key); found != FCells.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *cell = new GridCellAccessible(grid(), column, row);
        // The returned id is kept, so the same interface comes back on the next call and is
        // deleted with the table.
        FCells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    // Only the current cell counts as selected, and only in a grid that shows it.
    int selectedCellCount() const override { return showsCurrent(*grid()) ? 1 : 0; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        if (!showsCurrent(*grid()))
            return {};
        return {cellAt(grid()->Row(), grid()->Col())};
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid()->ColCount(); }
    int rowCount() const override { return grid()->RowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Cells are kept by column and row, which a change of the counts leaves valid.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    TStringGrid *grid() const { return static_cast<TStringGrid *>(object()); }

    // Created on demand, by column and row.
    mutable QHash<QPair<int, int>, QAccessible::Id> FCells;
};

QAccessibleInterface *gridAccessible(const QString &className, QObject *object)
{
    // Only TStringGrid widgets get the table interface; everything else returns null.
    if (className == QLatin1String("TStringGrid") && object && object->isWidgetType())
        return new GridAccessible(static_cast<TStringGrid *>(object));
    return nullptr;
}

// Tells a screen reader, when one listens, what changed in a grid on
// screen; a note fills its table before it is shown.
void tellCell(TStringGrid *grid, int col, int row, QAccessible::Event what)
{
    if (!QAccessible::isActive() || !grid->isVisible())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    // cellAt creates the cell interface if none exists yet, so any position inside the counts has
    // a cell for the event.
    if (QAccessibleInterface *cell = cells ? cells->cellAt(row, col) : nullptr) {
        QAccessibleEvent event(cell, what);
        QAccessible::updateAccessibility(&event);
    }
}

void tellTableChanged(TStringGrid *grid)
{
    if (!QAccessible::isActive() || !grid->isVisible())
        return;
    // A model reset tells the reader to re-read the whole table; modelChange keeps the cached
    // cells because they are keyed by position.
    QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

} // namespace

TStringGrid::TStringGrid(QWidget *parent)
    : QWidget(parent)
    , FColWidths(1, DefaultColWidth)
    , FRowHeights(1, DefaultRowHeight)
{
    // The static makes the factory install only once, when the first grid is constructed.
    static const bool accessible = (QAccessible::installFactory(gridAccessible), true);
    Q_UNUSED(accessible);
    setFont(windowFont());
    setFocusPolicy(Qt::StrongFocus);
}

void TStringGrid::SetColCount(int count)
{
    // Counts below 1 become 1, so there is always a cell for the current position to be clamped
    // into.
    count = std::max(count, 1);
    if (count == FColCount)
        return;
    FColCount = count;
    // The width list only grows, so the widths of hidden columns survive a shrink and apply again
    // when the count grows.
    if (FColWidths.size() < count)
        FColWidths.resize(count, DefaultColWidth);
    // The current cell is pulled back inside the new count, which emits currentChanged.
    if (FCol >= count)
        SetCurrent(count - 1, FRow);
    update();
    tellTableChanged(this);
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
    tellTableChanged(this);
}

QString TStringGrid::Cell(int col, int row) const
{
    // Cells out of range or never written read as empty.
    if (col < 0 || row < 0 || col >= FCells.size() || row >= FCells[col].size())
        return {};
    return FCells[col][row];
}

void TStringGrid::SetCell(int col, int row, const QString &text)
{
    if (col < 0 || row < 0)
        return;
    // Columns are created up to the one written, but a row past a column's end grows that column
    // only for non-empty text. SetCell(2, 5, "") on an empty grid therefore creates three empty
    // columns and no rows.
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
    // Text outside the visible counts is stored but neither repainted nor announced.
    if (col < FColCount && row < FRowCount) {
        update(CellRect(col, row));
        tellCell(this, col, row, QAccessible::NameChanged);
    }
}

QString TStringGrid::ShownCell(int col, int row) const
{
    // ShownCell is what a cell's accessible text reads; FShownText, when set, turns the stored
    // text into that.
    return FShownText ? FShownText(Cell(col, row)) : Cell(col, row);
}

void TStringGrid::clearCells()
{
    // Only the texts go; counts, sizes and the current cell stay.
    if (FCells.isEmpty())
        return;
    FCells.clear();
    update();
    tellTableChanged(this);
}

int TStringGrid::ColWidth(int col) const
{
    // A column never given a width uses DefaultColWidth.
    return col >= 0 && col < FColWidths.size() ? FColWidths[col] : DefaultColWidth;
}

void TStringGrid::SetColWidth(int col, int width)
{
    if (col < 0)
        return;
    // Setting a width past the end of the list fills the gap with defaults, so columns beyond
    // ColCount can be sized in advance.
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
    // Clamping instead of rejecting keeps the arrow keys at an edge in place: Left in column 0
    // clamps back to 0 and returns with no signal.
    col = std::clamp(col, 0, FColCount - 1);
    row = std::clamp(row, 0, FRowCount - 1);
    if (col == FCol && row == FRow)
        return;
    // The old cell's rect is taken before FCol and FRow change, so both the old and the new cell
    // are repainted.
    const QRect old = CellRect(FCol, FRow);
    FCol = col;
    FRow = row;
    update(old);
    update(CellRect(FCol, FRow));
    // A move made while the grid lacks keyboard focus is not announced as focus.
    if (hasFocus())
        tellCell(this, FCol, FRow, QAccessible::Focus);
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
    // Each column reaches up to and including its right grid line: widths 10 and 10 give column 0
    // for x 0..10 and column 1 for x 11..21.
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
    // A point right of the last column or below the last row is in no cell, and both outputs are
    // reset to -1.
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
    // The whole widget is filled with FColor first, so the area past the last column and row shows
    // the grid colour.
    canvas.FillRect(rect());
    // Grid lines are silver whatever the grid colour.
    const QColor line = toQColor(clSilver);
    int y = 0;
    for (int r = 0; r < FRowCount; ++r) {
        const int h = std::max(RowHeight(r), 0);
        int x = 0;
        for (int c = 0; c < FColCount; ++c) {
            const int w = std::max(ColWidth(c), 0);
            const QRect cell(x, y, w, h);
            if (FOnDrawCell) {
                // Brush and font colour are reset before every cell, and the painter is saved and
                // restored around the callback, so one cell's settings do not carry into the next.
                canvas.setBrushColor(FColor);
                canvas.setFontColor(clWindowText);
                painter.save();
                // The last argument tells the callback whether this is the current cell; it is
                // passed whatever the focus policy.
                FOnDrawCell(*this, canvas, c, r, cell, c == FCol && r == FRow);
                painter.restore();
            }
            x += w;
            // The vertical line is h + 1 tall, so it also covers its crossing with the horizontal
            // line drawn under the row.
            painter.fillRect(QRect(x, y, 1, h + 1), line);
            x += 1;
        }
        y += h;
        // The horizontal line reaches only to x, the end of the last column's line, not the full
        // widget width.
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
    // A press outside every cell leaves the current cell as it is; mouseDown is emitted either
    // way, with the button and the grid-local point.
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
    // Other keys go to QWidget, whose default handling ignores them, so they reach the parent.
    default: QWidget::keyPressEvent(event); return;
    }
}
