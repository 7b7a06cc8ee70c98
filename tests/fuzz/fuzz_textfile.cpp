// The notes file's text: read, saved and read again gives the same lines,
// and saving those again gives the same bytes (the same encoding).
#include "FuzzSupport.h"

#include "platform/text/StringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TStringList first;
    first.SetText(decodeTextFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    const QByteArray saved = encodeLines(first);
    TStringList second;
    second.SetText(decodeTextFile(saved));
    fuzz::require(second == first, "saved lines read back differently", first.join(QLatin1Char('|')),
                  second.join(QLatin1Char('|')));
    fuzz::require(encodeLines(second) == saved, "saved lines are written in another encoding",
                  QString::fromLatin1(saved.toHex()), QString::fromLatin1(encodeLines(second).toHex()));
    return 0;
}
