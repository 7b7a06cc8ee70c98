#include "platform/pictures/Image.h"

#include "platform/pictures/PictureLoader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {
// Long enough to let a drag-resize come to rest before a decode.
constexpr int kSharpenDelayMsec = 150;

// A screen reader reads the view as a picture named by its file.
class ImageAccessible : public QAccessibleWidget, public QAccessibleImageInterface
{
public:
    explicit ImageAccessible(TImage *image)
        : QAccessibleWidget(image, QAccessible::Graphic)
    {
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && image()->accessibleName().isEmpty())
            return imageDescription();
        if (kind == QAccessible::Description && image()->accessibleDescription().isEmpty())
            return image()->FileName();
        return QAccessibleWidget::text(kind);
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString imageDescription() const override { return QFileInfo(image()->FileName()).fileName(); }
    QSize imageSize() const override { return image()->DestRect().size(); }
    QPoint imagePosition() const override { return image()->mapToGlobal(image()->DestRect().topLeft()); }

private:
    TImage *image() const { return static_cast<TImage *>(object()); }
};

QAccessibleInterface *imageAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TImage") && object && object->isWidgetType())
        return new ImageAccessible(static_cast<TImage *>(object));
    return nullptr;
}
} // namespace

QSize proportionalSize(const QSize &picture, const QSize &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return QSize(0, 0);
    const qint64 pw = picture.width(), ph = picture.height();
    const qint64 bw = box.width(), bh = box.height();
    // Compare the aspect ratios in integers so a ratio that fits exactly is not lost to rounding.
    if (pw * bh >= ph * bw)
        return QSize(int(bw), int(std::max<qint64>(1, ph * bw / pw)));
    return QSize(int(std::max<qint64>(1, pw * bh / ph)), int(bh));
}

QRect pictureRect(const QSize &picture, const QSize &client, bool center, bool proportional, bool stretch)
{
    QSize size = picture;
    const bool larger = picture.width() > client.width() || picture.height() > client.height();
    if (stretch || (proportional && larger))
        size = proportional ? proportionalSize(picture, client) : client;
    QPoint origin(0, 0);
    if (center)
        origin = QPoint((client.width() - size.width()) / 2, (client.height() - size.height()) / 2);
    return QRect(origin, size);
}

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    static const bool accessible = (QAccessible::installFactory(imageAccessible), true);
    Q_UNUSED(accessible);
    FSharpenTimer.setSingleShot(true);
    FSharpenTimer.setInterval(kSharpenDelayMsec);
    connect(&FSharpenTimer, &QTimer::timeout, this, &TImage::sharpen);
}

void TImage::SetPicture(const QImage &picture)
{
    FReducedFile.clear();
    if (picture.cacheKey() == FPicture.cacheKey())
        return;
    FPicture = picture;
    pictureChanged();
}

void TImage::Clear()
{
    SetPicture(QImage());
    SetFileName(QString());
}

void TImage::SetFileName(const QString &fileName)
{
    if (fileName == FFileName)
        return;
    FFileName = fileName;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TImage::SetReducedPicture(const QImage &picture, const QString &fileName)
{
    SetPicture(picture);
    const QFileInfo info(fileName);
    FReducedFile = fileName;
    FReducedModified = info.lastModified();
    FReducedBytes = info.size();
}

void TImage::SetCenter(bool center)
{
    if (center == FCenter)
        return;
    FCenter = center;
    update();
}

void TImage::SetProportional(bool proportional)
{
    if (proportional == FProportional)
        return;
    FProportional = proportional;
    update();
}

void TImage::SetStretch(bool stretch)
{
    if (stretch == FStretch)
        return;
    FStretch = stretch;
    update();
}

QRect TImage::DestRect() const
{
    return pictureRect(FPicture.size(), size(), FCenter, FProportional, FStretch);
}

QSize TImage::decodeSize() const
{
    // Without stretching the picture is drawn pixel for pixel (or only
    // shrunk, never below its fit into the view), so the fit is enough only
    // where the picture is scaled anyway.
    if (!FStretch && !FProportional)
        return QSize();
    const QSize pixels = size() * devicePixelRatioF();
    return pixels.isEmpty() ? QSize() : pixels;
}

namespace {

// Views that show one picture at one size share the scaled copy.
QImage sharedScaled(const QImage &picture, const QSize &pixels)
{
    struct Entry
    {
        qint64 source;
        QImage scaled;
    };
    static std::vector<Entry> entries;
    std::erase_if(entries, [](Entry &e) { return e.scaled.isDetached(); });
    for (const Entry &e : entries)
        if (e.source == picture.cacheKey() && e.scaled.size() == pixels)
            return e.scaled;
    QImage scaled = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    entries.push_back({picture.cacheKey(), scaled});
    return scaled;
}

} // namespace

void TImage::paintTo(QPainter &painter)
{
    if (FPicture.isNull())
        return;
    const QRect target = DestRect();
    if (target.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = target.size() * ratio;
    if (pixels == FPicture.size()) {
        painter.drawImage(target, FPicture);
        return;
    }
    // Scaling a camera picture takes longer than a frame: keep the result
    // for the next paint at the same size.
    if (FScaled.size() != pixels)
        FScaled = sharedScaled(FPicture, pixels);
    painter.drawImage(target, FScaled);
}

bool TImage::outgrown() const
{
    if (FReducedFile.isEmpty())
        return false;
    const QSize wanted = decodeSize();
    if (!wanted.isValid())
        return true;
    const QSize needed = proportionalSize(FPicture.size(), wanted);
    return needed.width() > FPicture.width() || needed.height() > FPicture.height();
}

void TImage::sharpen()
{
    if (!outgrown())
        return;
    const QString fileName = FReducedFile;
    const QFileInfo info(fileName);
    if (info.lastModified() != FReducedModified || info.size() != FReducedBytes) {
        FReducedFile.clear();
        return;
    }
    try {
        const TDecodedPicture decoded = readSharedPicture(fileName, decodeSize());
        if (decoded.image.size() == decoded.fullSize)
            SetPicture(decoded.image);
        else
            SetReducedPicture(decoded.image, fileName);
    } catch (...) {
        // The picture shown is still the right one, only less sharp; an
        // error box because a window was resized would make no sense.
        FReducedFile.clear();
    }
}

void TImage::pictureChanged()
{
    FScaled = QImage();
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTo(painter);
}

void TImage::resizeEvent(QResizeEvent *)
{
    if (isVisible() && outgrown())
        FSharpenTimer.start();
}

void TImage::showEvent(QShowEvent *)
{
    // Sharpen before the first paint, so the view never shows a reduced
    // picture blown up.
    sharpen();
}
