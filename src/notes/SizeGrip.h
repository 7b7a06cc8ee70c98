#pragma once

#include <QWidget>

#include <functional>

// A thin invisible strip along an edge or corner of a frameless window; a
// drag on it resizes the window through a callback with the edge code, the
// window rectangle at the start and the distance moved.
class TSizeGrip : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(int edge, const QRect &start, QPoint delta)>;

    TSizeGrip(int edge, QWidget *window, Handler handler);
    int edge() const { return FEdge; }

    static constexpr int Thickness = 4;
    static constexpr int CornerLength = 8;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int FEdge;
    Handler FHandler;
    bool FDragging = false;
    QPoint FPressGlobal;
    QRect FStart;
};
