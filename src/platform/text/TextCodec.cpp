/*
 * Converts between Windows-1252 bytes and QString, one byte per UTF-16 unit. Bytes below 0x80 and
 * from 0xA0 up map to the same code point. kHigh supplies the characters for 0x80..0x9F, and
 * encoding searches kHigh for them in reverse.
 */
#include "platform/text/TextCodec.h"

#include <array>

namespace {
// 0x80..0x9F; the undefined bytes stand for themselves.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Byte 0x85 reads kHigh[5]; byte 0x41 becomes U+0041 directly.
        out[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kHigh[b - 0x80]) : QChar(static_cast<char16_t>(b));
    }
    return text;
}

bool encodeWindows1252(const QString &text, QByteArray &bytes)
{
    // On a false return, bytes keeps the full length but holds only the characters before the
    // unmappable one, so its content must not be used.
    bytes.resize(text.size());
    char *out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Anything else, surrogate halves included, has to be found in kHigh.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = static_cast<char>(c);
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < kHigh.size(); ++k) {
            if (kHigh[k] == c) {
                // The table index plus 0x80 is the byte, so a code point that kHigh lists for
                // itself gets its own number back.
                out[i] = static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}
