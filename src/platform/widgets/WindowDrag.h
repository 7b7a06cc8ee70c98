#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

// Moving a frameless window by dragging its title bar. Where the window
// system offers its own move (QWindow::startSystemMove: Wayland, and X11
// window managers that know _NET_WM_MOVERESIZE), the window system moves the
// window from the press on. Elsewhere the window follows the distance the
// pointer moved since the press, measured in screen coordinates, so it
// follows even while the window system still reports the old place. Only
// the left button drags, and a drag ends when it is no longer held, also
// when its release went to another window.
class TWindowDrag
{
public:
    enum class Mover { None, Velnor, WindowSystem };

    // Starts a drag at a left press; says who moves the window.
    Mover press(QWidget &window, Qt::MouseButton button, const QPoint &pos, const QPoint &globalPos);
    // Moves the window for the pointer at globalPos during Velnor's own
    // drag; returns the window's new top-left corner, or nothing when no
    // such drag is on.
    std::optional<QPoint> move(QWidget &window, const QPoint &globalPos, Qt::MouseButtons buttons);
    void release() { FDragging = false; }

    // Where in the title bar the drag began.
    QPoint start() const { return FStart; }

private:
    bool FDragging = false;
    QPoint FStart;
    QPoint FPressGlobal;
    QPoint FWindowAtPress;
};
