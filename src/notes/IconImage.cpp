#include "notes/IconImage.h"

#include <QMouseEvent>
#include <QPainter>

TIconImage::TIconImage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TIconImage::SetPicture(const QImage &picture)
{
    if (picture == FPicture)
        return;
    FPicture = picture;
    update();
}

void TIconImage::paintEvent(QPaintEvent *)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage((width() - FPicture.width()) / 2, (height() - FPicture.height()) / 2, FPicture);
}

void TIconImage::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void TIconImage::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void TIconImage::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

QImage transparentIcon(const char *const xpm[])
{
    QImage image = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFF00FF)
                line[x] = 0;
    }
    return image;
}
