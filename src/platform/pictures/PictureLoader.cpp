#include "platform/pictures/PictureLoader.h"

#include "platform/pictures/Image.h"
#include "platform/pictures/JpegDecoder.h"
#include "platform/text/Exceptions.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kOutOfMemory = QStringLiteral("Zu wenig Arbeitsspeicher");

enum class Kind { Jpeg, Png, Bmp, Gif, Tiff, Icon };

// The extension as the file name carries it, without its dot; empty when
// the name has none.
QString extensionOf(const QString &fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? fileName.mid(dot + 1) : QString();
}

Kind kindOf(const QString &fileName)
{
    const QString extension = extensionOf(fileName);
    static const struct
    {
        QLatin1String extension;
        Kind kind;
    } kKinds[] = {
        {QLatin1String("bmp"), Kind::Bmp},   {QLatin1String("jpg"), Kind::Jpeg},
        {QLatin1String("jpeg"), Kind::Jpeg}, {QLatin1String("png"), Kind::Png},
        {QLatin1String("gif"), Kind::Gif},   {QLatin1String("tif"), Kind::Tiff},
        {QLatin1String("tiff"), Kind::Tiff}, {QLatin1String("ico"), Kind::Icon},
    };
    for (const auto &k : kKinds) {
        if (extension.compare(k.extension, Qt::CaseInsensitive) == 0)
            return k.kind;
    }
    // Metafiles (wmf, emf) land here too: no decoder for them exists on Linux.
    raiseUnknownPictureExtension(extension);
}

QByteArray readWholeFile(const QString &fileName)
{
    // Non-blocking, so a pipe or device under a picture's name cannot hang
    // the program; only regular files are read.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        raiseOpenError(fileName, systemErrorText(errno));
    struct FdCloser
    {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        raiseOpenError(fileName, systemErrorText(errno));
    if (S_ISDIR(st.st_mode))
        raiseOpenError(fileName, systemErrorText(EISDIR));
    if (!S_ISREG(st.st_mode))
        raiseOpenError(fileName, systemErrorText(EINVAL));

    QByteArray data;
    data.resize(qsizetype(st.st_size));
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size())
            data.resize(data.size() + 65536); // the file grew while we read
        const ssize_t n = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseOpenError(fileName, systemErrorText(errno));
        }
        if (n == 0)
            break;
        filled += n;
    }
    data.truncate(filled);
    return data;
}

QImage decodePng(const QByteArray &data)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), size_t(data.size())))
        throw EInvalidGraphic(QString::fromLocal8Bit(png.message));
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png.format = PNG_FORMAT_BGRA;
#else
    png.format = PNG_FORMAT_ARGB;
#endif
    QImage image;
    try {
        checkPictureSize(png.width, png.height);
        image = allocatePicture(int(png.width), int(png.height), QImage::Format_ARGB32);
    } catch (...) {
        png_image_free(&png);
        throw;
    }
    if (!png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr)) {
        const QString message = QString::fromLocal8Bit(png.message);
        png_image_free(&png);
        throw EInvalidGraphic(message);
    }
    return image;
}

QImage decodeWithQt(const QByteArray &data, Kind kind)
{
    const char *format = kind == Kind::Bmp    ? "bmp"
                         : kind == Kind::Gif  ? "gif"
                         : kind == Kind::Tiff ? "tiff"
                                              : "ico";
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The extension decides, never the content: a broken .gif must fail as
    // a GIF, not turn into whatever its bytes resemble.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    // Qt's own limit would refuse large pictures with an English text.
    reader.setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 1);
    const QSize claimed = reader.size();
    if (claimed.isValid())
        checkPictureSize(claimed.width(), claimed.height());

    QImage image;
    if (!reader.read(&image))
        throw EInvalidGraphic(reader.errorString());
    if (kind == Kind::Icon) {
        // An icon file holds the same icon at several sizes; a view that
        // scales it looks best with the largest.
        QImage next;
        while (reader.jumpToNextImage() && reader.read(&next)) {
            if (qint64(next.width()) * next.height() > qint64(image.width()) * image.height())
                image = next;
        }
    }
    return image;
}

} // namespace

QImage allocatePicture(int width, int height, QImage::Format format)
{
    // A damaged header can claim any size; Linux would promise the memory
    // and fail only while the decoder writes. Qt's own readers stop at a
    // limit too: this one still leaves room for 250 megapixels.
    constexpr qint64 kLimitBytes = qint64(1) << 30;
    if (qint64(width) * height * 4 > kLimitBytes)
        raiseOutOfResources(kOutOfMemory);
    QImage image(width, height, format);
    if (image.isNull())
        raiseOutOfResources(kOutOfMemory);
    return image;
}

void checkPictureSize(qint64 width, qint64 height)
{
    if (width * height <= MaxPicturePixels)
        return;
    throw EInvalidGraphic(QStringLiteral("Das Bild ist zu groß: %1 × %2 Bildpunkte (höchstens %3 Millionen)")
                              .arg(width)
                              .arg(height)
                              .arg(MaxPicturePixels / 1'000'000));
}

TDecodedPicture readPictureFile(const QString &fileName, const QSize &fitInto)
{
    kindOf(fileName); // an unknown extension fails before the file is read
    QByteArray data;
    try {
        data = readWholeFile(fileName);
    } catch (const std::bad_alloc &) {
        raiseOutOfResources(kOutOfMemory);
    }
    return decodePicture(data, fileName, fitInto);
}

TDecodedPicture decodePicture(const QByteArray &data, const QString &fileName, const QSize &fitInto)
{
    const Kind kind = kindOf(fileName);
    try {
        switch (kind) {
        case Kind::Jpeg: return decodeJpeg(data, fitInto);
        case Kind::Png: {
            const QImage image = decodePng(data);
            return {image, image.size()};
        }
        default: {
            const QImage image = decodeWithQt(data, kind);
            return {image, image.size()};
        }
        }
    } catch (const std::bad_alloc &) {
        // A huge file; the user reads this rather than "std::bad_alloc".
        raiseOutOfResources(kOutOfMemory);
    }
}

namespace {

struct TSharedPicture
{
    QString fileName;
    QDateTime modified;
    qint64 bytes = -1;
    TDecodedPicture decoded;
};

// Pictures decoded while a TPictureSharing lives, for the next view that
// shows the same file.
std::vector<TSharedPicture> gSharedPictures;
int gSharingDepth = 0;

// A decode for `fitInto` would deliver about this picture: not smaller than
// needed, and not more than twice as large as the decoder's reduction steps.
bool serves(const TDecodedPicture &decoded, const QSize &fitInto)
{
    const bool full = decoded.image.size() == decoded.fullSize;
    if (!fitInto.isValid())
        return full;
    const QSize needed = decoded.fullSize.scaled(fitInto, Qt::KeepAspectRatio);
    const QSize have = decoded.image.size();
    if (have.width() < std::min(needed.width(), decoded.fullSize.width())
        || have.height() < std::min(needed.height(), decoded.fullSize.height()))
        return false;
    return full || (have.width() < 2 * needed.width() && have.height() < 2 * needed.height());
}

} // namespace

TPictureSharing::TPictureSharing()
{
    ++gSharingDepth;
}

TPictureSharing::~TPictureSharing()
{
    if (--gSharingDepth == 0)
        gSharedPictures.clear();
}

TDecodedPicture readSharedPicture(const QString &fileName, const QSize &fitInto)
{
    if (gSharingDepth == 0)
        return readPictureFile(fileName, fitInto);
    auto &pictures = gSharedPictures;
    // Drop what no view holds any more: the list only keeps shown pictures.
    std::erase_if(pictures, [](TSharedPicture &p) { return p.decoded.image.isDetached(); });
    const QFileInfo info(fileName);
    const QDateTime modified = info.lastModified();
    const qint64 bytes = info.size();
    for (const TSharedPicture &p : pictures)
        if (p.fileName == fileName && p.modified == modified && p.bytes == bytes && serves(p.decoded, fitInto))
            return p.decoded;
    TDecodedPicture decoded = readPictureFile(fileName, fitInto);
    pictures.push_back({fileName, modified, bytes, decoded});
    return decoded;
}

void LoadPictureFile(TImage &target, const QString &fileName)
{
    const TDecodedPicture decoded = readSharedPicture(fileName, target.decodeSize());
    if (decoded.image.size() == decoded.fullSize)
        target.SetPicture(decoded.image);
    else
        target.SetReducedPicture(decoded.image, fileName);
    target.SetFileName(fileName);
}
