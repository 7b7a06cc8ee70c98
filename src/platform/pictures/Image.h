#pragma once

#include <QDateTime>
#include <QImage>
#include <QTimer>
#include <QWidget>

class QPainter;

// The picture a view of `box` shows for a picture of `picture` pixels when
// it scales proportionally: the largest size with the picture's aspect ratio
// that fits, never smaller than one pixel in either direction.
QSize proportionalSize(const QSize &picture, const QSize &box);

// Where a view of the given size and mode draws a picture.
QRect pictureRect(const QSize &picture, const QSize &client, bool center, bool proportional, bool stretch);

// The image control of the component library as the program uses it: one
// picture, drawn without a background of its own, placed by Center,
// Proportional (shrink to fit, aspect kept) and Stretch (fill; with
// Proportional: grow or shrink to the largest size that fits).
class TImage : public QWidget
{
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr);

    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &picture);
    // An empty picture; the view shows nothing and has no file name.
    void Clear();
    // The file the picture came from (LoadPictureFile sets it; SetPicture
    // keeps it). Screen readers get the view as a picture named by it.
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &fileName);

    // A picture decoded from a file at less than its full size because the
    // view was small. The view decodes the file again, sharper, when it grows
    // beyond what the picture covers and the file is still the same.
    void SetReducedPicture(const QImage &picture, const QString &fileName);

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    bool Center() const { return FCenter; }
    void SetCenter(bool center);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool proportional);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);

    // The rectangle the picture covers in client coordinates.
    QRect DestRect() const;
    // The size, in device pixels, a decoder needs to deliver so that the
    // picture shows as sharp as a full decode; an invalid size when only
    // the full picture will do.
    QSize decodeSize() const;

    // Renders the view as paintEvent does; pixel tests use this on an image.
    void paintTo(QPainter &painter);

    // Decodes a reduced picture again when the view has outgrown it.
    // Called by the view itself after resizing has come to rest.
    void sharpen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void pictureChanged();
    bool outgrown() const;

    QImage FPicture;
    QImage FScaled; // FPicture at the size it is drawn, built on demand
    QString FFileName;
    int FTag = 0;
    bool FCenter = false;
    bool FProportional = false;
    bool FStretch = false;

    // Where a reduced picture came from, to tell whether the file changed.
    QString FReducedFile;
    QDateTime FReducedModified;
    qint64 FReducedBytes = -1;
    QTimer FSharpenTimer;
};
