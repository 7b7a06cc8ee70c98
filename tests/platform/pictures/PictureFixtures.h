#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include "support/Printers.h"

#include <QRect>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <ostream>

// Pictures the tests make themselves, in memory or as files.
namespace test {

// Bytes of `image` in a format Qt writes (JPEG, PNG, BMP, TIFF, ICO).
inline QByteArray encodePicture(const QImage &image, const char *format, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

inline QImage solidPicture(const QColor &color, const QSize &size = QSize(8, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Something like a photo: soft gradients, edges and fine detail, so that
// scaling faults show in the pixels.
inline QImage photoLikePicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            const int r = int(127 + 120 * std::sin(6.0 * u + 2.0 * v));
            const int g = int(255 * v);
            const int b = ((x / 37 + y / 29) % 2) ? 200 : 40; // hard edges
            const int grain = int((x * 7919u + y * 104729u) % 17) - 8;
            line[x] = qRgb(qBound(0, r + grain, 255), qBound(0, g + grain, 255), b);
        }
    }
    return image;
}

// A JPEG with an Exif block naming an orientation, as cameras write it.
inline QByteArray withExifOrientation(const QByteArray &jpeg, int orientation, bool bigEndian)
{
    QByteArray tiff = bigEndian ? QByteArray("MM\0\x2a\0\0\0\x08", 8) : QByteArray("II\x2a\0\x08\0\0\0", 8);
    const auto u16 = [&](int v) {
        const char hi = char(v >> 8), lo = char(v & 0xFF);
        tiff.append(bigEndian ? hi : lo);
        tiff.append(bigEndian ? lo : hi);
    };
    const auto u32 = [&](int v) {
        u16(bigEndian ? v >> 16 : v & 0xFFFF);
        u16(bigEndian ? v & 0xFFFF : v >> 16);
    };
    u16(1);      // one entry
    u16(0x0112); // orientation
    u16(3);      // SHORT
    u32(1);      // one value, held in the first two bytes of the field
    u16(orientation);
    u16(0);
    u32(0); // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    segment.append(payload);
    QByteArray result = jpeg;
    result.insert(2, segment); // right after the start-of-image marker
    return result;
}

// An icon file holding each picture as a PNG entry, in the given order.
inline QByteArray iconFile(const QList<QImage> &pictures)
{
    QByteArray header;
    QByteArray payload;
    const auto u16 = [](QByteArray &a, int v) {
        a.append(char(v & 0xFF));
        a.append(char(v >> 8));
    };
    const auto u32 = [&](QByteArray &a, int v) {
        u16(a, v & 0xFFFF);
        u16(a, v >> 16);
    };
    u16(header, 0);
    u16(header, 1);
    u16(header, int(pictures.size()));
    int offset = 6 + 16 * int(pictures.size());
    for (const QImage &p : pictures) {
        const QByteArray png = encodePicture(p, "PNG");
        header.append(char(p.width() & 0xFF));
        header.append(char(p.height() & 0xFF));
        header.append('\0');
        header.append('\0');
        u16(header, 1);
        u16(header, 32);
        u32(header, int(png.size()));
        u32(header, offset);
        offset += int(png.size());
        payload.append(png);
    }
    return header + payload;
}

// Two frames of 4 x 3 pixels, red then blue (Qt writes no GIF).
inline QByteArray twoFrameGif()
{
    static const unsigned char kBytes[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x03, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45,
        0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00,
        0x00, 0x00, 0x00, 0x04, 0x00, 0x03, 0x00, 0x00, 0x02, 0x03, 0x84, 0x8f, 0x56, 0x00, 0x21, 0xf9,
        0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x03, 0x00, 0x80,
        0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x03, 0x84, 0x8f, 0x56, 0x00, 0x3b};
    return QByteArray(reinterpret_cast<const char *>(kBytes), sizeof kBytes);
}

// True when two colours differ by at most `tolerance` in every channel;
// JPEG keeps colours only approximately.
inline bool closeColor(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The mean difference per channel of two pictures of the same size.
inline double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace test
