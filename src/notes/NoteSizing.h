#pragma once

#include <QPoint>
#include <QRect>

// Resizing a note by its edges: the edge codes of a sizing message, the
// 8-pixel grid the dragged edges snap to, and the smallest note.
enum SizingEdge {
    EdgeLeft = 1,
    EdgeRight = 2,
    EdgeTop = 3,
    EdgeTopLeft = 4,
    EdgeTopRight = 5,
    EdgeBottom = 6,
    EdgeBottomLeft = 7,
    EdgeBottomRight = 8,
};

constexpr int MinNoteWidth = 100;
constexpr int MinNoteHeight = 75;

// A coordinate on the grid: 1 to 3 past a multiple of 8 rounds down, 4 to 7
// rounds up; negative coordinates stay.
int snapToGrid(int v);

// Snaps the dragged edges of a window rectangle (right and bottom
// exclusive, as a sizing message carries them).
struct EdgeRect
{
    int left, top, right, bottom;
    bool operator==(const EdgeRect &) const = default;
};
EdgeRect snapSizingRect(int edge, EdgeRect rect);

// The rectangle a window takes when the grip of an edge has moved by delta
// from where the drag began: the proposal, the minimum size, the snapping,
// and the minimum again, which may push a dragged edge out to the next grid
// line.
QRect sizedRect(int edge, const QRect &start, QPoint delta);
