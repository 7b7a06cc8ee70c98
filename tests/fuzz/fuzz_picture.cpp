// Every extension the picture loader takes: no input may crash it, and a
// picture it returns is one it can show. The first byte picks the extension
// and whether a view size is given; the rest is the file.
#include "FuzzSupport.h"

#include "platform/pictures/PictureLoader.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const char *const kNames[] = {"a.jpg", "a.jpeg", "a.png", "a.bmp", "a.gif", "a.tif", "a.tiff", "a.ico"};
    const unsigned choice = data[0];
    const QString name = QString::fromLatin1(kNames[choice % 8]);
    const QSize view = (choice & 0x80) ? QSize(505, 295) : QSize();
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        const TDecodedPicture picture = decodePicture(bytes, name, view);
        fuzz::require(!picture.image.isNull(), "a picture without pixels passed", name);
        fuzz::require(qint64(picture.image.width()) * picture.image.height() <= MaxPicturePixels,
                      "a picture above the pixel limit passed", name);
    } catch (const std::exception &) {
        // refused with a message, as it should be
    }
    return 0;
}
