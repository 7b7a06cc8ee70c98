#include "platform/widgets/WindowDrag.h"

#include <QWindow>

TWindowDrag::Mover TWindowDrag::press(
    QWidget &window, Qt::MouseButton button, const QPoint &pos, const QPoint &globalPos)
{
    FDragging = false;
    FStart = pos;
    if (button != Qt::LeftButton)
        return Mover::None;
    // The window system's move crosses screens of different scales and is
    // the only one Wayland obeys.
    if (QWindow *handle = window.windowHandle(); handle && handle->startSystemMove())
        return Mover::WindowSystem;
    FDragging = true;
    FPressGlobal = globalPos;
    FWindowAtPress = window.pos();
    return Mover::Velnor;
}

std::optional<QPoint> TWindowDrag::move(QWidget &window, const QPoint &globalPos, Qt::MouseButtons buttons)
{
    if (!FDragging)
        return std::nullopt;
    // The release went elsewhere (a box opened meanwhile): the drag is over.
    if (!buttons.testFlag(Qt::LeftButton)) {
        FDragging = false;
        return std::nullopt;
    }
    const QPoint target = FWindowAtPress + (globalPos - FPressGlobal);
    window.move(target);
    return target;
}
