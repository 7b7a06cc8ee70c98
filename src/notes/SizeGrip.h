#pragma once

#include <QWidget>

#include <functional>

// The invisible edges of a frameless window: strips of 4 pixels along its
// sides and squares of 8 x 8 pixels in its corners, each with its resize
// cursor. One widget on top of the window, masked to the edges, so that
// everything inside gets its own mouse events. A drag on an edge resizes the
// window through a callback with the edge code, the window rectangle at the
// start and the distance moved. Where the window system resizes the window
// itself from the press on (Wayland, and X11 window managers that know
// _NET_WM_MOVERESIZE), the grip only starts that. A drag ends when the left
// button is no longer held, also when its release went to another window.
class TSizeGrip : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(int edge, const QRect &start, QPoint delta)>;
    // Asked at a press on an edge: true when the window system resizes the
    // window from there on.
    using SystemResize = std::function<bool(int edge)>;

    TSizeGrip(QWidget *window, Handler handler, SystemResize systemResize = {});

    // Covers the window at its current size; the window calls it whenever
    // it lays out its controls (a hidden window gets no resize events).
    void fitWindow();
    // The edge code (EdgeLeft ... EdgeBottomRight) at a point of the
    // window, or 0 inside the edges.
    int edgeAt(QPoint pos) const;

    static constexpr int Thickness = 4;
    static constexpr int CornerLength = 8;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Handler FHandler;
    SystemResize FSystemResize;
    int FDragEdge = 0;
    QPoint FPressGlobal;
    QRect FStart;
};
