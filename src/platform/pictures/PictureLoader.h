#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class TImage;

struct TDecodedPicture
{
    QImage image;
    // The picture's own size, upright. Larger than image.size() when the
    // decoder reduced it to the size it will be shown at.
    QSize fullSize;
};

// Reads a picture file, choosing the decoder by the file's extension
// (case ignored): bmp, jpg, jpeg, png, gif, tif, tiff, ico. Raises
// EInvalidGraphic with "Unbekannte Bilddateierweiterung (.%s)" for any other
// extension and with the decoder's own message for content it cannot
// decode, EFOpenError when the file cannot be read.
//
// fitInto: when valid, the picture will be shown scaled proportionally into
// a box of that many device pixels, and a JPEG may be decoded reduced to the
// smallest size that still covers that.
TDecodedPicture readPictureFile(const QString &fileName, const QSize &fitInto = QSize());

// While one lives (reading the notes file), views that show the same file
// at about the same size share one decoded picture. Outside, every load
// reads the file again: it may have changed within the file system's
// timestamp resolution.
class TPictureSharing
{
public:
    TPictureSharing();
    ~TPictureSharing();
    TPictureSharing(const TPictureSharing &) = delete;
    TPictureSharing &operator=(const TPictureSharing &) = delete;
};

// As readPictureFile, shared as TPictureSharing says.
TDecodedPicture readSharedPicture(const QString &fileName, const QSize &fitInto = QSize());

// Decodes a picture held in memory by the decoder the file name's extension
// chooses, with the errors of readPictureFile.
TDecodedPicture decodePicture(const QByteArray &data, const QString &fileName, const QSize &fitInto = QSize());

// The most pixels a picture may have: more than any camera takes (about 100
// megapixels), far less than what a damaged header can claim.
constexpr qint64 MaxPicturePixels = 150'000'000;
// Raises EInvalidGraphic with a German message when a header claims more.
void checkPictureSize(qint64 width, qint64 height);

// Loads a picture file into the view, reduced where the view is small. On any
// failure the view keeps the picture it showed before.
void LoadPictureFile(TImage &target, const QString &fileName);

// For the decoders: a picture of that size, or EOutOfResources when there is
// no memory for it.
QImage allocatePicture(int width, int height, QImage::Format format);
