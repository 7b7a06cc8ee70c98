/*
 * Gives a frameless window its resize edges. The grip widget lies over the window and is masked to
 * thin strips and corner squares. A left press on an edge either starts a resize by the window
 * system or records the edge, the global press point and the window geometry. Each later move with
 * the button held passes that edge, that geometry and the global distance moved to the handler.
 * Without a drag, moves only update the cursor. fitWindow must run again whenever the window's
 * size changes.
 */
#include "notes/SizeGrip.h"

#include "notes/NoteSizing.h"

#include <QMouseEvent>
#include <QRegion>

namespace {
// Code 0, and any unknown code, gets the plain arrow.
Qt::CursorShape cursorOf(int edge)
{
    switch (edge) {
    case EdgeLeft:
    case EdgeRight: return Qt::SizeHorCursor;
    case EdgeTop:
    case EdgeBottom: return Qt::SizeVerCursor;
    case EdgeTopLeft:
    case EdgeBottomRight: return Qt::SizeFDiagCursor;
    case EdgeTopRight:
    case EdgeBottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}
} // namespace

TSizeGrip::TSizeGrip(QWidget *window, Handler handler, SystemResize systemResize)
    : QWidget(window)
    , FHandler(std::move(handler))
    , FSystemResize(std::move(systemResize))
{
    // The grip paints no background of its own over the window's content.
    setAttribute(Qt::WA_NoSystemBackground);
    // The cursor follows the edge under the pointer.
    setMouseTracking(true);
}

void TSizeGrip::fitWindow()
{
    const int w = parentWidget()->width();
    const int h = parentWidget()->height();
    setGeometry(0, 0, w, h);
    // The four side strips are Thickness wide, and the four corner squares are CornerLength on a
    // side.
    QRegion edges(0, 0, w, Thickness);
    edges += QRect(0, h - Thickness, w, Thickness);
    edges += QRect(0, 0, Thickness, h);
    edges += QRect(w - Thickness, 0, Thickness, h);
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - CornerLength, 0), QPoint(0, h - CornerLength),
                                QPoint(w - CornerLength, h - CornerLength)})
        edges += QRect(corner, QSize(CornerLength, CornerLength));
    // The mask confines the grip's mouse events to the edges, so presses elsewhere reach the
    // widgets beneath.
    setMask(edges);
    // Keeps the grip above children added after it.
    raise();
}

// Corners are tested first, so an 8-pixel corner square wins over the 4-pixel strips. In a 200 x
// 150 grip, (2, 6) is EdgeTopLeft and (2, 50) is EdgeLeft, but (6, 50) is 0.
int TSizeGrip::edgeAt(QPoint pos) const
{
    const int w = width();
    const int h = height();
    if (!rect().contains(pos))
        return 0;
    const bool left = pos.x() < CornerLength, right = pos.x() >= w - CornerLength;
    const bool top = pos.y() < CornerLength, bottom = pos.y() >= h - CornerLength;
    if (top && left)
        return EdgeTopLeft;
    if (top && right)
        return EdgeTopRight;
    if (bottom && left)
        return EdgeBottomLeft;
    if (bottom && right)
        return EdgeBottomRight;
    if (pos.x() < Thickness)
        return EdgeLeft;
    if (pos.x() >= w - Thickness)
        return EdgeRight;
    if (pos.y() < Thickness)
        return EdgeTop;
    if (pos.y() >= h - Thickness)
        return EdgeBottom;
    return 0;
}

void TSizeGrip::mousePressEvent(QMouseEvent *event)
{
    const int edge = edgeAt(event->position().toPoint());
    // Ignoring the press lets it propagate to the parent.
    if (event->button() != Qt::LeftButton || edge == 0) {
        event->ignore();
        return;
    }
    // When the window system takes over, FDragEdge stays 0, so moves only set the cursor.
    if (FSystemResize && FSystemResize(edge))
        return;
    FDragEdge = edge;
    // Global coordinates are used because the grip moves with the window while its left or top
    // edge is dragged.
    FPressGlobal = event->globalPosition().toPoint();
    FStart = window()->geometry();
}

void TSizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    // The release went elsewhere (a box opened meanwhile): the drag is over.
    if (FDragEdge != 0 && !event->buttons().testFlag(Qt::LeftButton))
        FDragEdge = 0;
    if (FDragEdge == 0) {
        // The cursor is set only when its shape changes.
        if (const Qt::CursorShape shape = cursorOf(edgeAt(event->position().toPoint())); shape != cursor().shape())
            setCursor(shape);
        return;
    }
    if (FHandler)
        FHandler(FDragEdge, FStart, event->globalPosition().toPoint() - FPressGlobal);
}

void TSizeGrip::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing any other button leaves the drag running.
    if (event->button() == Qt::LeftButton)
        FDragEdge = 0;
}
