#pragma once

#include <QWidget>

#include <functional>

// The invisible edges of a frameless window: strips of 4 pixels along its
// sides and squares of 8 x 8 pixels in its corners, each with its resize
// cursor. One widget on top of the window, masked to the edges, so that
// everything inside gets its own mouse events. A drag on an edge resizes the
// window through a callback with the edge code, the window rectangle at the
// start and the distance moved.
class TSizeGrip : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(int edge, const QRect &start, QPoint delta)>;

    TSizeGrip(QWidget *window, Handler handler);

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
    int FDragEdge = 0;
    QPoint FPressGlobal;
    QRect FStart;
};
