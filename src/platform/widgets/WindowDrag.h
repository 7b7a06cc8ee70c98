#pragma once

#include <QPoint>
#include <QWidget>

// Moving a frameless window by dragging its title bar. The window follows the
// distance the pointer moved since the press, measured in screen
// coordinates, so it follows even while the window system still reports the
// old place. Only the left button drags.
class TWindowDrag
{
public:
    void press(const QWidget &window, Qt::MouseButton button, const QPoint &pos, const QPoint &globalPos)
    {
        FDragging = button == Qt::LeftButton;
        FStart = pos;
        FPressGlobal = globalPos;
        FWindowAtPress = window.pos();
    }
    void move(QWidget &window, const QPoint &globalPos) const
    {
        if (FDragging)
            window.move(FWindowAtPress + (globalPos - FPressGlobal));
    }
    void release() { FDragging = false; }

    // Where in the title bar the drag began.
    QPoint start() const { return FStart; }

private:
    bool FDragging = false;
    QPoint FStart;
    QPoint FPressGlobal;
    QPoint FWindowAtPress;
};
