/*
 * Computes the rectangle a note takes while its edges are dragged. sizedRect moves the sides named
 * by the edge code by the pointer delta, enforces the minimum note size, snaps the moved sides to
 * the 8-pixel grid through snapSizingRect, then enforces the minimum again. Undragged sides are
 * never snapped.
 */
#include "notes/NoteSizing.h"

namespace {
bool dragsLeft(int edge) { return edge == EdgeLeft || edge == EdgeTopLeft || edge == EdgeBottomLeft; }
bool dragsTop(int edge) { return edge == EdgeTop || edge == EdgeTopLeft || edge == EdgeTopRight; }
bool dragsRight(int edge) { return edge == EdgeRight || edge == EdgeTopRight || edge == EdgeBottomRight; }
bool dragsBottom(int edge) { return edge == EdgeBottom || edge == EdgeBottomLeft || edge == EdgeBottomRight; }
} // namespace

// For example, 13 leaves 5 and rounds up to 16, and 10 leaves 2 and rounds down to 8. A negative v
// gives a remainder of 0 or less in C++, so it comes back unchanged.
int snapToGrid(int v)
{
    const int r = v % 8;
    if (r <= 0)
        return v;
    return r <= 3 ? v - r : v - r + 8;
}

EdgeRect snapSizingRect(int edge, EdgeRect rect)
{
    if (dragsLeft(edge))
        rect.left = snapToGrid(rect.left);
    if (dragsTop(edge))
        rect.top = snapToGrid(rect.top);
    if (dragsRight(edge))
        rect.right = snapToGrid(rect.right);
    if (dragsBottom(edge))
        rect.bottom = snapToGrid(rect.bottom);
    return rect;
}

QRect sizedRect(int edge, const QRect &start, QPoint delta)
{
    // Right and bottom are exclusive here, so width is right minus left.
    EdgeRect r{start.left(), start.top(), start.left() + start.width(), start.top() + start.height()};
    if (dragsLeft(edge))
        r.left += delta.x();
    if (dragsRight(edge))
        r.right += delta.x();
    if (dragsTop(edge))
        r.top += delta.y();
    if (dragsBottom(edge))
        r.bottom += delta.y();

    // A step of 0 adds the exact shortfall in one pass. A step of 8 moves a side whole grid cells
    // until the size is reached. When the code drags neither side of an axis, the right or bottom
    // side grows.
    auto keepMinimum = [edge](EdgeRect &e, int step) {
        while (e.right - e.left < MinNoteWidth) {
            if (dragsLeft(edge))
                e.left -= step ? step : MinNoteWidth - (e.right - e.left);
            else
                e.right += step ? step : MinNoteWidth - (e.right - e.left);
        }
        while (e.bottom - e.top < MinNoteHeight) {
            if (dragsTop(edge))
                e.top -= step ? step : MinNoteHeight - (e.bottom - e.top);
            else
                e.bottom += step ? step : MinNoteHeight - (e.bottom - e.top);
        }
    };
    keepMinimum(r, 0);
    r = snapSizingRect(edge, r);
    // For example, a note from 5 to 105 dragged by its right edge snaps 105 down to 104 and is
    // then 99 wide. This pass pushes the right side on to 112.
    keepMinimum(r, 8);
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
