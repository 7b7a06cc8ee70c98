#include "notes/SizeGrip.h"

#include "notes/NoteSizing.h"

#include <QMouseEvent>

TSizeGrip::TSizeGrip(int edge, QWidget *window, Handler handler)
    : QWidget(window)
    , FEdge(edge)
    , FHandler(std::move(handler))
{
    switch (edge) {
    case EdgeLeft:
    case EdgeRight: setCursor(Qt::SizeHorCursor); break;
    case EdgeTop:
    case EdgeBottom: setCursor(Qt::SizeVerCursor); break;
    case EdgeTopLeft:
    case EdgeBottomRight: setCursor(Qt::SizeFDiagCursor); break;
    default: setCursor(Qt::SizeBDiagCursor); break;
    }
    setAttribute(Qt::WA_NoSystemBackground);
}

void TSizeGrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    FDragging = true;
    FPressGlobal = event->globalPosition().toPoint();
    FStart = window()->geometry();
}

void TSizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!FDragging)
        return;
    if (FHandler)
        FHandler(FEdge, FStart, event->globalPosition().toPoint() - FPressGlobal);
}

void TSizeGrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FDragging = false;
}
