/*
 * Tests the picture loader end to end: each case writes bytes to a temporary file and loads it
 * with LoadPictureFile into a TImage view, or calls readPictureFile, decodeJpeg, orientPicture,
 * exifOrientation or checkPictureSize directly. Table-driven suites cover readable kinds, broken
 * files, oversized headers and JPEG reduced-scale decoding, and each table names its cases through
 * PrintTo and the suite's name generator. The failure tests put a green picture into the view
 * first and compare its cacheKey afterwards, so a failed load must leave the view as it was. The
 * PictureSharing tests check that decodes are reused only inside a TPictureSharing scope, and that
 * scaled copies are reused only for the same picture at the same size.
 */
#include <gtest/gtest.h>

#include "platform/pictures/Image.h"
#include "platform/pictures/JpegDecoder.h"
#include "platform/pictures/PictureFixtures.h"
#include "platform/pictures/PictureLoader.h"
#include "platform/text/Exceptions.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <zlib.h>

#include <functional>

#include <sys/stat.h>

namespace {

// The message the loader raises for a file, or an empty text when it loads.
QString loadError(TImage &view, const QString &fileName)
{
    try {
        LoadPictureFile(view, fileName);
    } catch (const Exception &e) {
        return e.message();
    }
    // Reached only when LoadPictureFile returned normally, so an empty QString from this helper
    // means success and tests compare it with QString().
    return QString();
}

// Integer division picks the middle pixel: for 5 x 3 that is (2, 1); for even sides it is the
// right or lower of the two middle pixels.
QRgb centre(const QImage &image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

// One readable kind: fileName's extension chooses the decoder, bytes builds the file content, and
// size and colour are what the loaded picture must show at its centre.
struct KindCase
{
    const char *name;
    const char *fileName;
    // A function rather than stored bytes, so the encoding is done when a test calls it and not
    // while the static table is initialised.
    std::function<QByteArray()> bytes;
    QSize size;
    QRgb colour;
};

// Extensions are given in upper and mixed case (x.JPG, x.TiFf), which the loader must accept. The
// gif case expects the red first frame, and the ico case expects the largest entry, the blue 32 x
// 32 one, out of 16, 32 and 24.
const KindCase kKindCases[] = {
    {"bmp", "x.bmp", [] { return test::encodePicture(test::solidPicture(Qt::red, {5, 3}), "BMP"); }, {5, 3},
     qRgb(255, 0, 0)},
    {"jpg_upper_case", "x.JPG", [] { return test::encodePicture(test::solidPicture(Qt::blue, {16, 8}), "JPEG"); },
     {16, 8}, qRgb(0, 0, 255)},
    {"jpeg", "x.jpeg", [] { return test::encodePicture(test::solidPicture(Qt::green, {8, 16}), "JPEG"); },
     {8, 16}, qRgb(0, 255, 0)},
    {"grey_jpeg", "x.jpg",
     [] {
         // A one-channel picture filled with 128 must come back as the RGB grey (128, 128, 128),
         // so grey JPEGs are widened to three equal channels.
         QImage grey(16, 16, QImage::Format_Grayscale8);
         grey.fill(128);
         return test::encodePicture(grey, "JPEG");
     },
     {16, 16}, qRgb(128, 128, 128)},
    {"png", "x.png", [] { return test::encodePicture(test::solidPicture(Qt::yellow, {7, 2}), "PNG"); }, {7, 2},
     qRgb(255, 255, 0)},
    {"gif_first_frame", "x.gif", [] { return test::twoFrameGif(); }, {4, 3}, qRgb(255, 0, 0)},
    {"tif", "x.tif", [] { return test::encodePicture(test::solidPicture(Qt::cyan, {6, 4}), "TIFF"); }, {6, 4},
     qRgb(0, 255, 255)},
    {"tiff_mixed_case", "x.TiFf", [] { return test::encodePicture(test::solidPicture(Qt::magenta, {3, 3}), "TIFF"); },
     {3, 3}, qRgb(255, 0, 255)},
    {"ico_largest_entry", "x.ico",
     [] {
         return test::iconFile({test::solidPicture(Qt::red, {16, 16}), test::solidPicture(Qt::blue, {32, 32}),
                                test::solidPicture(Qt::green, {24, 24})});
     },
     {32, 32}, qRgb(0, 0, 255)},
    {"cmyk_jpeg", "x.jpg",
     [] {
         // ImageMagick: convert -size 8x8 xc:'rgb(255,0,0)' -colorspace CMYK -quality 95 cmyk.jpg
         static const unsigned char kBytes[] = {
             0xff, 0xd8, 0xff, 0xee, 0x00, 0x0e, 0x41, 0x64, 0x6f, 0x62, 0x65, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00,
             0x02, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02,
             0x02, 0x02, 0x02, 0x02, 0x04, 0x03, 0x02, 0x02, 0x02, 0x02, 0x05, 0x04, 0x04, 0x03, 0x04, 0x06, 0x05,
             0x06, 0x06, 0x06, 0x05, 0x06, 0x06, 0x06, 0x07, 0x09, 0x08, 0x06, 0x07, 0x09, 0x07, 0x06, 0x06, 0x08,
             0x0b, 0x08, 0x09, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x06, 0x08, 0x0b, 0x0c, 0x0b, 0x0a, 0x0c, 0x09, 0x0a,
             0x0a, 0x0a, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x05, 0x03, 0x03, 0x05,
             0x0a, 0x07, 0x06, 0x07, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
             0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
             0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a, 0x0a,
             0x0a, 0x0a, 0x0a, 0xff, 0xc0, 0x00, 0x14, 0x08, 0x00, 0x08, 0x00, 0x08, 0x04, 0x01, 0x11, 0x00, 0x02,
             0x11, 0x01, 0x03, 0x11, 0x01, 0x04, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x09, 0xff, 0xc4, 0x00,
             0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0xff, 0xc4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x0a, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xda, 0x00, 0x0e,
             0x04, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x04, 0x00, 0x00, 0x3f, 0x00, 0x66, 0x15, 0x89, 0xff, 0x00,
             0x5f, 0xc7, 0xff, 0xd9};
         // The expected 8 x 8 red means the loader has to turn this four-channel data back into
         // RGB; sizeof gives the array's byte count.
         return QByteArray(reinterpret_cast<const char *>(kBytes), sizeof kBytes);
     },
     {8, 8}, qRgb(255, 0, 0)},
};

// Lets gtest print a case by its name; without it gtest would dump the struct's raw bytes,
// std::function included.
void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << c.name;
}

// Empty fixture; it only fixes the parameter type for TEST_P.
class PictureKindTest : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(PictureKindTest, NamedDirectlyIsShown)
{
    const KindCase &c = GetParam();
    test::TempDir dir;
    const QString file = dir.write(QString::fromUtf8(c.fileName), c.bytes());
    TImage view;
    // ASSERT, so a failed load stops the test before size and colour are read from an empty
    // picture.
    ASSERT_EQ(loadError(view, file), QString());
    EXPECT_EQ(view.Picture().size(), c.size);
    // closeColor allows for JPEG's lossy colours; on failure both values are printed in hex.
    EXPECT_TRUE(test::closeColor(centre(view.Picture()), c.colour))
        << std::hex << centre(view.Picture()) << " instead of " << c.colour;
}

// gtest requires each generated name to be unique and made only of letters, digits and
// underscores, which is why the case names use underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PictureKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(PictureLoader, PngKeepsTransparency)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    // Transparent pixels are given non-zero RGB, so the test checks only their alpha, while the
    // single opaque pixel must survive exactly.
    picture.fill(qRgba(10, 20, 30, 0));
    picture.setPixel(1, 1, qRgba(200, 100, 50, 255));
    test::TempDir dir;
    // readPictureFile returns the decoded image without a view, so the alpha channel can be read
    // straight from it.
    const TDecodedPicture decoded = readPictureFile(dir.write("a.png", test::encodePicture(picture, "PNG")));
    EXPECT_EQ(qAlpha(decoded.image.pixel(0, 0)), 0);
    EXPECT_EQ(decoded.image.pixel(1, 1), qRgba(200, 100, 50, 255));
}

struct BrokenCase
{
    // message is the exact text e.message() must equal, decoder wording included.
    const char *name;
    const char *fileName;
    std::function<QByteArray()> bytes;
    const char *message;
};

// Keeps the first half, e.g. 1000 bytes becomes bytes 0 to 499, so the file ends in the middle of
// its image data.
QByteArray halfOf(const QByteArray &bytes)
{
    return bytes.left(bytes.size() / 2);
}

// Valid content, so in the extension cases the refusal can come only from the file name.
QByteArray goodJpeg()
{
    return test::encodePicture(test::solidPicture(Qt::red), "JPEG");
}

const BrokenCase kBrokenCases[] = {
    // Good JPEG content under a name the loader does not know: the extension alone decides.
    {"jpe", "x.jpe", goodJpeg, "Unbekannte Bilddateierweiterung (.jpe)"},
    {"metafile", "x.wmf", goodJpeg, "Unbekannte Bilddateierweiterung (.wmf)"},
    {"enhanced_metafile_case_kept", "x.EMF", goodJpeg, "Unbekannte Bilddateierweiterung (.EMF)"},
    {"last_extension_counts", "x.jpg.txt", goodJpeg, "Unbekannte Bilddateierweiterung (.txt)"},
    {"no_extension", "jpg", goodJpeg, "Unbekannte Bilddateierweiterung (.)"},
    {"dot_in_folder_only", "a.jpg/picture", goodJpeg, "Unbekannte Bilddateierweiterung (.)"},
    // Content the decoder of the extension refuses, with the decoder's own words.
    {"truncated_jpeg", "x.jpg",
     [] { return halfOf(test::encodePicture(test::photoLikePicture({64, 64}), "JPEG")); },
     "Premature end of JPEG file"},
    {"png_named_jpg", "x.jpg", [] { return test::encodePicture(test::solidPicture(Qt::red), "PNG"); },
     "Not a JPEG file: starts with 0x89 0x50"},
    {"empty_jpeg", "x.jpeg", [] { return QByteArray(); }, "Empty input file"},
    {"jpeg_named_png", "x.png", [] { return test::encodePicture(test::solidPicture(Qt::red), "JPEG"); },
     "Not a PNG file"},
    {"truncated_png", "x.png",
     [] { return halfOf(test::encodePicture(test::photoLikePicture({64, 64}), "PNG", 0)); },
     "read beyond end of data"},
    // Qt's own messages come in German, as the whole program speaks German.
    {"png_named_bmp", "x.bmp", [] { return test::encodePicture(test::solidPicture(Qt::red), "PNG"); },
     "Die Bilddaten konnten nicht gelesen werden"},
    {"png_named_gif", "x.gif", [] { return test::encodePicture(test::solidPicture(Qt::red), "PNG"); },
     "Die Bilddaten konnten nicht gelesen werden"},
    {"garbage_tiff", "x.tif", [] { return QByteArray("not a tiff at all"); },
     "Die Bilddaten konnten nicht gelesen werden"},
    {"empty_icon", "x.ico", [] { return QByteArray(); }, "Die Bilddaten konnten nicht gelesen werden"},
};

void PrintTo(const BrokenCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailingPictureTest : public ::testing::TestWithParam<BrokenCase>
{
};

// The view is given a green picture and tag 3 before the load, so the checks after the catch show
// that a failed load leaves both as they were.
TEST_P(FailingPictureTest, RaisesAndKeepsThePicture)
{
    const BrokenCase &c = GetParam();
    test::TempDir dir;
    const QString file = dir.write(QString::fromUtf8(c.fileName), c.bytes());
    TImage view;
    view.SetPicture(test::solidPicture(Qt::green));
    view.SetTag(3);
    const qint64 before = view.Picture().cacheKey();
    try {
        LoadPictureFile(view, file);
        // Reached only if the load did not throw; an exception of any other type than
        // EInvalidGraphic escapes the catch and fails the test too.
        FAIL() << "no error";
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(view.Picture().cacheKey(), before);
    EXPECT_EQ(view.Tag(), 3);
}

INSTANTIATE_TEST_SUITE_P(Failing, FailingPictureTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto &p) { return std::string(p.param.name); });

// A header that claims more pixels than any camera takes is refused before
// anything is decoded, with the size in the message.
struct HugeHeaderCase
{
    const char *name;
    const char *fileName;
    int width;
    int height;
};

void PrintTo(const HugeHeaderCase &c, std::ostream *os)
{
    *os << c.name;
}

// Writes the low size bytes of value, most significant first: 12801 with size 2 becomes 0x32,
// 0x01.
void putBigEndian(QByteArray &bytes, qsizetype at, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char(value >> (8 * (size - 1 - i)));
}

// Writes four bytes least significant first, the byte order BMP headers use.
void putLittleEndian(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// Starts from a real 16 x 16 red file and overwrites only its stored width and height, so the
// loader must refuse it from the header alone. Any name not ending in .jpg or .png is built as
// BMP.
QByteArray withClaimedSize(const HugeHeaderCase &c)
{
    const QImage small = test::solidPicture(Qt::red, {16, 16});
    const QString name = QString::fromLatin1(c.fileName);
    if (name.endsWith(QLatin1String(".jpg"))) {
        QByteArray jpeg = test::encodePicture(small, "JPEG");
        // The start-of-frame marker is followed by a 2-byte length and a 1-byte precision, so the
        // height sits at +5 and the width at +7, two bytes each.
        const qsizetype frame = jpeg.indexOf("\xFF\xC0");
        putBigEndian(jpeg, frame + 5, quint32(c.height), 2);
        putBigEndian(jpeg, frame + 7, quint32(c.width), 2);
        return jpeg;
    }
    if (name.endsWith(QLatin1String(".png"))) {
        QByteArray png = test::encodePicture(small, "PNG");
        // After the 8-byte signature come the chunk length at 8 and its type at 12, so the
        // header's width is at 16 and height at 20. Its CRC follows the 13 data bytes at 29 and
        // spans the 17 bytes from 12.
        putBigEndian(png, 16, quint32(c.width), 4);
        putBigEndian(png, 20, quint32(c.height), 4);
        // The header's checksum covers its type and data.
        putBigEndian(png, 29, quint32(crc32(0, reinterpret_cast<const Bytef *>(png.constData() + 12), 17)), 4);
        return png;
    }
    QByteArray bmp = test::encodePicture(small, "BMP");
    // In the BMP info header the width is at byte 18 and the height at 22, each four bytes
    // little-endian.
    putLittleEndian(bmp, 18, quint32(c.width));
    putLittleEndian(bmp, 22, quint32(c.height));
    return bmp;
}

class HugeHeader : public ::testing::TestWithParam<HugeHeaderCase>
{
};

TEST_P(HugeHeader, IsRefusedAsTooLarge)
{
    const HugeHeaderCase &c = GetParam();
    test::TempDir dir;
    TImage view;
    view.SetPicture(test::solidPicture(Qt::green));
    const qint64 before = view.Picture().cacheKey();
    // The message carries the claimed width and height, so the size is known before any pixel is
    // decoded; the cacheKey check shows the view's picture was not replaced.
    EXPECT_EQ(loadError(view, dir.write(QString::fromLatin1(c.fileName), withClaimedSize(c))),
              QStringLiteral("Das Bild ist zu groß: %1 × %2 Bildpunkte (höchstens 150 Millionen)")
                  .arg(c.width)
                  .arg(c.height));
    EXPECT_EQ(view.Picture().cacheKey(), before);
}

// 16656 x 12801 = 213,213,456 pixels and 30000 x 30000 = 900 million, both over 150 million; both
// sides still fit the 16 bits JPEG stores per side, up to 65535.
INSTANTIATE_TEST_SUITE_P(
    PictureLoader, HugeHeader,
    ::testing::Values(HugeHeaderCase{"jpeg_of_213_megapixels", "huge.jpg", 16656, 12801},
                      HugeHeaderCase{"jpeg_of_900_megapixels", "huge.jpg", 30000, 30000},
                      HugeHeaderCase{"png_of_200_megapixels", "huge.png", 20000, 10000},
                      HugeHeaderCase{"bmp_of_200_megapixels", "huge.bmp", 20000, 10000}),
    [](const ::testing::TestParamInfo<HugeHeaderCase> &p) { return std::string(p.param.name); });

TEST(PictureLoader, PictureJustBelowThePixelLimitIsNotRefusedForItsSize)
{
    // 12,000 x 12,000 = 144 megapixels: more than a camera takes, still shown.
    try {
        // 144,000,000 pixels passes; any throw is turned into a failure that shows its text.
        checkPictureSize(12000, 12000);
    } catch (const Exception &e) {
        FAIL() << e.what();
    }
    // 12000 x 12501 = 150,012,000 pixels, just over 150 million, is refused.
    EXPECT_THROW(checkPictureSize(12000, 12501), EInvalidGraphic);
}

TEST(PictureLoader, JpegWithEndlessScansStopsEarly)
{
    // Each scan of a progressive JPEG passes over the whole picture; a file
    // of hundreds of repeated scans is refused instead of decoded for minutes.
    QBuffer buffer;
    // QBuffer must be open for writing before QImageWriter can write into it.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(test::solidPicture(Qt::blue, {64, 64})));
    const QByteArray jpeg = buffer.data();
    // The last start-of-scan marker begins the final progressive scan.
    const qsizetype lastScan = jpeg.lastIndexOf("\xFF\xDA");
    ASSERT_GT(lastScan, 0);
    // From that marker up to the last two bytes, which are the end-of-image marker, so the scan
    // can be repeated without it.
    const QByteArray scan = jpeg.mid(lastScan, jpeg.size() - 2 - lastScan);
    QByteArray endless = jpeg.left(lastScan);
    // 300 copies are well past the limit of 100 scans named in the expected message.
    for (int i = 0; i < 300; ++i)
        endless += scan;
    // The end-of-image marker is added back once, after all the copies.
    endless += "\xFF\xD9";

    test::TempDir dir;
    TImage view;
    EXPECT_EQ(loadError(view, dir.write("scans.jpg", endless)),
              QStringLiteral("Das JPEG-Bild hat mehr als 100 Durchläufe und wird nicht geladen"));
    // The same file with its own few scans loads.
    EXPECT_EQ(loadError(view, dir.write("fine.jpg", jpeg)), QString());
}

TEST(PictureLoader, FileThatCannotBeReadRaisesTheOpenError)
{
    test::TempDir dir;
    // A folder whose name ends in .jpg passes the extension check, so the open error itself must
    // be reported.
    QDir(dir.path()).mkdir("folder.jpg");
    TImage view;
    view.SetPicture(test::solidPicture(Qt::green));
    const qint64 before = view.Picture().cacheKey();
    EXPECT_EQ(loadError(view, dir.file("missing.jpg")),
              QStringLiteral("Datei %1 kann nicht geöffnet werden. %2")
                  .arg(dir.file("missing.jpg"), systemErrorText(ENOENT)));
    EXPECT_EQ(loadError(view, dir.file("folder.jpg")),
              QStringLiteral("Datei %1 kann nicht geöffnet werden. %2")
                  .arg(dir.file("folder.jpg"), systemErrorText(EISDIR)));
    // A pipe has no writer: reading it would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("pipe.jpg")).constData(), 0600), 0);
    // The expected EINVAL text shows the loader refuses a pipe with an error instead of blocking
    // on a read.
    EXPECT_EQ(loadError(view, dir.file("pipe.jpg")),
              QStringLiteral("Datei %1 kann nicht geöffnet werden. %2")
                  .arg(dir.file("pipe.jpg"), systemErrorText(EINVAL)));
    // After three failed loads the view still holds its green picture.
    EXPECT_EQ(view.Picture().cacheKey(), before);
}

// A 1600 x 1200 JPEG decoded for a view box: the smallest eighth that covers
// the picture's fit into the box.
struct ScaleCase
{
    const char *name;
    QSize box;
    // Exif orientation; values 5 to 8 swap width and height, which is why fullSize is expected as
    // 1200 x 1600 for them.
    int orientation;
    QSize decoded;
};

// Worked cases for 1600 x 1200: the fit factor is the smaller of box width / 1600 and box height /
// 1200. 200 x 150 gives exactly 1/8, so 200 x 150. 201 x 151 gives 0.1256, so 2/8 and 400 x 300.
// 505 x 295 gives 0.2458, so 2/8. 500 x 375 gives 0.3125, so 3/8 and 600 x 450. 1401 x 1200 gives
// 0.8756, so 8/8. A square 100 x 100 gives 0.0625, below the smallest eighth, so 1/8. An empty box
// or no box decodes at full size.
const ScaleCase kScaleCases[] = {
    {"one_eighth_exactly_covers", {200, 150}, 1, {200, 150}},
    {"one_pixel_more_needs_two_eighths", {201, 151}, 1, {400, 300}},
    {"height_bound_box", {1000, 150}, 1, {200, 150}},
    {"square_box", {100, 100}, 1, {200, 150}},
    {"note_view_two_eighths", {505, 295}, 1, {400, 300}},
    {"three_eighths", {500, 375}, 1, {600, 450}},
    {"seven_eighths", {1400, 1050}, 1, {1400, 1050}},
    {"nearly_full_needs_full", {1401, 1200}, 1, {1600, 1200}},
    {"larger_than_picture", {3000, 3000}, 1, {1600, 1200}},
    {"no_box", {}, 1, {1600, 1200}},
    {"empty_box", {0, 0}, 1, {1600, 1200}},
    {"turned_picture_fits_upright", {150, 200}, 6, {150, 200}},
    {"turned_picture_needs_more", {151, 202}, 8, {300, 400}},
};

void PrintTo(const ScaleCase &c, std::ostream *os)
{
    *os << c.name;
}

class JpegScaleTest : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(JpegScaleTest, DecodesAtTheSmallestCoveringScale)
{
    const ScaleCase &c = GetParam();
    // static, so the 1600 x 1200 picture is encoded once and shared by all cases of this suite.
    static const QByteArray jpeg = test::encodePicture(test::photoLikePicture({1600, 1200}), "JPEG", 85);
    // Orientation 1 is the stored layout, so only the other cases get an Exif orientation block
    // added.
    const QByteArray bytes = c.orientation == 1 ? jpeg : test::withExifOrientation(jpeg, c.orientation, true);
    const TDecodedPicture decoded = decodeJpeg(bytes, c.box);
    EXPECT_EQ(decoded.image.size(), c.decoded);
    // fullSize reports the upright size of the whole picture, not the size that was decoded.
    EXPECT_EQ(decoded.fullSize, c.orientation >= 5 ? QSize(1200, 1600) : QSize(1600, 1200));
}

INSTANTIATE_TEST_SUITE_P(Scales, JpegScaleTest, ::testing::ValuesIn(kScaleCases),
                         [](const auto &p) { return std::string(p.param.name); });

// Paints the view onto a black canvas of the view's own size, so the compared result includes any
// bars around a proportionally fitted picture.
QImage renderView(TImage &view)
{
    QImage canvas(view.size(), QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    view.paintTo(painter);
    return canvas;
}

// Both views fit their picture proportionally and centred in the same box, one loaded at reduced
// scale and one from the full 3000 x 2000 decode, and their rendered pixels are compared.
TEST(PictureLoader, ReducedDecodeLooksLikeAFullDecodeScaledDown)
{
    test::TempDir dir;
    const QString file = dir.write("photo.jpg", test::encodePicture(test::photoLikePicture({3000, 2000}), "JPEG", 90));
    for (const QSize box : {QSize(505, 295), QSize(160, 120), QSize(1000, 700)}) {
        SCOPED_TRACE(box.width());
        TImage reduced, full;
        for (TImage *view : {&reduced, &full}) {
            view->resize(box);
            view->SetStretch(true);
            view->SetProportional(true);
            view->SetCenter(true);
        }
        LoadPictureFile(reduced, file);
        // Shows that a reduced decode actually happened; otherwise the comparison below would
        // prove nothing.
        ASSERT_LT(reduced.Picture().width(), 3000);
        // readPictureFile gets no box, so this view holds the full-size decode.
        full.SetPicture(readPictureFile(file).image);
        const QImage a = renderView(reduced), b = renderView(full);
        // Nearest-pixel scaling differs by about 6 here, a correct one by about 1.
        EXPECT_LT(test::meanDifference(a, b), 2.0);
    }
}

TEST(PictureLoader, CameraOrientationTurnsThePictureUpright)
{
    // Left half red, right half blue, as stored.
    QImage stored(64, 32, QImage::Format_RGB32);
    stored.fill(Qt::red);
    QPainter(&stored).fillRect(32, 0, 32, 32, Qt::blue);
    const QByteArray jpeg = test::encodePicture(stored, "JPEG");
    // Orientations 1 to 8 alternate between big- and little-endian Exif, so both byte orders are
    // read.
    struct
    {
        int orientation;
        bool bigEndian;
        QSize size;
        QPoint redAt;
    } cases[] = {
        {1, true, {64, 32}, {8, 16}},   {2, false, {64, 32}, {56, 16}}, {3, true, {64, 32}, {56, 16}},
        {4, false, {64, 32}, {8, 16}},  {5, true, {32, 64}, {16, 8}},   {6, false, {32, 64}, {16, 8}},
        {7, true, {32, 64}, {16, 56}},  {8, false, {32, 64}, {16, 56}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.orientation);
        const QImage shown = decodeJpeg(test::withExifOrientation(jpeg, c.orientation, c.bigEndian), {}).image;
        ASSERT_EQ(shown.size(), c.size);
        EXPECT_TRUE(test::closeColor(shown.pixel(c.redAt), qRgb(255, 0, 0)));
        // The point mirrored through the centre must be blue: for 64 x 32 and (8, 16) it is (55,
        // 15).
        const QPoint opposite(c.size.width() - 1 - c.redAt.x(), c.size.height() - 1 - c.redAt.y());
        EXPECT_TRUE(test::closeColor(shown.pixel(opposite), qRgb(0, 0, 255)));
    }
}

TEST(PictureLoader, OrientationMapsEveryPixel)
{
    // 3 x 2 stored, distinct pixels; the shown picture by the Exif definition.
    QImage stored(3, 2, QImage::Format_RGB32);
    // x * 80 and y * 80 give each of the six pixels its own colour, so a misplaced pixel cannot
    // match by chance.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            stored.setPixel(x, y, qRgb(x * 80, y * 80, 7));
    const int W = 3, H = 2;
    // Entry orientation - 1 gives, for shown pixel (x, y), the stored pixel that must appear
    // there. For orientation 6, shown (0, 0) comes from stored (0, 1).
    const std::function<QPoint(int, int)> storedOf[] = {
        [](int x, int y) { return QPoint(x, y); },
        [&](int x, int y) { return QPoint(W - 1 - x, y); },
        [&](int x, int y) { return QPoint(W - 1 - x, H - 1 - y); },
        [&](int x, int y) { return QPoint(x, H - 1 - y); },
        [](int x, int y) { return QPoint(y, x); },
        [&](int x, int y) { return QPoint(y, H - 1 - x); },
        [&](int x, int y) { return QPoint(W - 1 - y, H - 1 - x); },
        [&](int x, int y) { return QPoint(W - 1 - y, x); },
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QImage shown = orientPicture(stored, orientation);
        // Orientations 5 to 8 turn the 3 x 2 picture into 2 x 3.
        ASSERT_EQ(shown.size(), orientation >= 5 ? QSize(H, W) : QSize(W, H));
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                EXPECT_EQ(shown.pixel(x, y), stored.pixel(storedOf[orientation - 1](x, y))) << x << "," << y;
    }
}

// Each damaged form of the Exif block must fall back to orientation 1, the stored layout, instead
// of throwing.
TEST(PictureLoader, ExifOrientationIgnoresWhatItCannotRead)
{
    const auto orientationOf = [](const QByteArray &tiff) {
        return exifOrientation(reinterpret_cast<const unsigned char *>(tiff.constData()), tiff.size());
    };
    // Drops the bytes that come before the TIFF block, leaving the little-endian block with
    // orientation 6 that exifOrientation reads.
    const QByteArray good = test::withExifOrientation(QByteArray("\xFF\xD8", 2), 6, false).mid(4 + 6 + 2);
    ASSERT_EQ(orientationOf(good), 6);
    EXPECT_EQ(orientationOf(good.left(20)), 1) << "entry cut off";
    // The TIFF header is 8 bytes, so 7 bytes cannot hold it.
    EXPECT_EQ(orientationOf(good.left(7)), 1) << "header cut off";
    QByteArray badOrder = good;
    // The first byte belongs to the byte-order mark; 'X' makes it neither big nor little endian.
    badOrder[0] = 'X';
    EXPECT_EQ(orientationOf(badOrder), 1);
    QByteArray farOffset = good;
    // Byte 4 is the low byte of the little-endian offset of the first directory; 0x7F points past
    // the end of the data.
    farOffset[4] = '\x7F';
    EXPECT_EQ(orientationOf(farOffset), 1);
    QByteArray outOfRange = good;
    // 9 is outside the eight defined orientations.
    outOfRange[18] = 9;
    EXPECT_EQ(orientationOf(outOfRange), 1);
}

} // namespace

namespace {

// Sets the box and proportional, centred stretching, then returns the view so the call can be
// passed straight to LoadPictureFile.
TImage &fittedView(TImage &view, const QSize &box)
{
    view.resize(box);
    view.SetStretch(true);
    view.SetProportional(true);
    view.SetCenter(true);
    return view;
}

} // namespace

// Reading the notes file: views of one file at about one size hold one
// decoded picture; a view much smaller or larger gets a decode of its own.
TEST(PictureSharing, ViewsOfOneFileShareOneDecodeWhileReadingTheNotes)
{
    test::TempDir dir;
    const QString file = dir.write("photo.jpg", test::encodePicture(test::photoLikePicture({2592, 1944}), "JPEG", 90));
    TImage first, second, third, small, large;
    {
        // Decodes are shared only while this object lives; the checks after the block show that
        // shared pictures outlive it.
        const TPictureSharing sharing;
        LoadPictureFile(fittedView(first, {505, 295}), file);
        LoadPictureFile(fittedView(second, {505, 295}), file);
        // If loads follow the covering-eighth rule of JpegScaleTest, both 505 x 295 and 450 x 260
        // fall to 2/8 of 2592 x 1944, while 100 x 60 needs 1/8 and 2000 x 1500 needs 7/8.
        LoadPictureFile(fittedView(third, {450, 260}), file);
        LoadPictureFile(fittedView(small, {100, 60}), file);
        LoadPictureFile(fittedView(large, {2000, 1500}), file);
    }
    EXPECT_LT(first.Picture().width(), 2592);
    // Equal constBits means one pixel buffer is shared, not merely equal pixels.
    EXPECT_EQ(second.Picture().constBits(), first.Picture().constBits());
    EXPECT_EQ(third.Picture().constBits(), first.Picture().constBits());
    EXPECT_NE(small.Picture().constBits(), first.Picture().constBits());
    EXPECT_LT(small.Picture().width(), first.Picture().width());
    EXPECT_NE(large.Picture().constBits(), first.Picture().constBits());
    EXPECT_GT(large.Picture().width(), first.Picture().width());
}

// Outside the reading of the notes file every load reads the file again, so
// a picture rewritten at once (same size, same timestamp tick) still shows.
TEST(PictureSharing, EveryLoadReadsAgainOutsideTheNotesFile)
{
    test::TempDir dir;
    const QString file = dir.write("one.jpg", test::encodePicture(test::solidPicture(Qt::red, {64, 48}), "JPEG"));
    TImage first, second;
    LoadPictureFile(fittedView(first, {64, 48}), file);
    // Same name and size, rewritten at once, so neither size nor timestamp could reveal the
    // change; the second load must still show blue.
    dir.write("one.jpg", test::encodePicture(test::solidPicture(Qt::blue, {64, 48}), "JPEG"));
    LoadPictureFile(fittedView(second, {64, 48}), file);
    EXPECT_NE(second.Picture().constBits(), first.Picture().constBits());
    EXPECT_GT(qBlue(centre(second.Picture())), 200);
    EXPECT_GT(qRed(centre(first.Picture())), 200);
}

// Views that show one picture at one size paint from one scaled copy; a
// view of another picture or at another size never paints from it.
TEST(PictureSharing, ScaledCopiesServeOnlyTheirPictureAndSize)
{
    const QImage picture = test::photoLikePicture({640, 480});
    const QImage mirrored = picture.mirrored(true, false);
    const auto rendered = [](const QImage &shown, const QSize &box) {
        TImage view;
        fittedView(view, box).SetPicture(shown);
        return renderView(view);
    };
    const QImage first = rendered(picture, {320, 200});
    // An equal picture at an equal size must render identically, whether painted fresh or from a
    // held scaled copy.
    EXPECT_EQ(rendered(picture, {320, 200}), first);
    // copy() gives equal pixels under a new identity, and it must render the same.
    EXPECT_EQ(rendered(picture.copy(), {320, 200}), first);
    EXPECT_EQ(rendered(mirrored, {320, 200}), rendered(mirrored.copy(), {320, 200}));
    // The mirrored picture must not be painted from the scaled copy of the original.
    EXPECT_NE(rendered(mirrored, {320, 200}), first);
    // Painted while the 320 x 200 copy is still held by another view.
    TImage holder;
    fittedView(holder, {320, 200}).SetPicture(picture);
    // The holder keeps its 320 x 200 scaled copy alive, so the 160 x 100 views below must not
    // paint from it.
    renderView(holder);
    EXPECT_EQ(rendered(picture, {160, 100}), rendered(picture.copy(), {160, 100}));
    // The 160 x 100 result must match its own box, not the held 320 x 200 size.
    EXPECT_EQ(rendered(picture, {160, 100}).size(), QSize(160, 100));
}
