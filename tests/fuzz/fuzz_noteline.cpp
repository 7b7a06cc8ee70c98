// A line of the notes file that reads without error, written back and read
// again, gives the same note (the same line), also through the file's encoding.
#include "FuzzSupport.h"

#include "platform/text/DateTime.h"
#include "platform/text/StringList.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    FormatSettings() = TFormatSettings::german();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TStringList lines;
    lines.SetText(decodeTextFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    for (const QString &line : lines) {
        fuzz::PlainNote first;
        try {
            ApplyNoteLine(first, line);
        } catch (const std::exception &) {
            continue; // the editor keeps a refused line verbatim
        }
        const QString written = NoteToLine(first);
        fuzz::PlainNote second;
        try {
            ApplyNoteLine(second, written);
        } catch (const std::exception &error) {
            fuzz::require(false, "a written line no longer reads", written, QString::fromLocal8Bit(error.what()));
        }
        fuzz::require(NoteToLine(second) == written, "a written line reads as another note", written,
                      NoteToLine(second));
        TStringList back;
        back.SetText(decodeTextFile(encodeLines({written})));
        fuzz::require(back.size() == 1 && back.at(0) == written, "a written line changes in the file", written,
                      back.join(QLatin1Char('|')));
    }
    return 0;
}
