// The table text of a note: whatever the decoder accepts, the encoder writes
// so that it decodes to the same table.
#include "FuzzSupport.h"

#include "store/Table.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fromUtf8 replaces invalid sequences instead of failing, so any byte input gives some text to
    // decode.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TStringGrid first;
    try {
        TextToTable(first, text);
    } catch (const std::exception &) {
        // If the decoder refuses the input, that is not a finding; only text it accepts must
        // round-trip.
        return 0;
    }
    const QString written = TableToText(first);
    TStringGrid second;
    try {
        TextToTable(second, written);
    } catch (const std::exception &error) {
        fuzz::require(false, "a written table no longer reads", written, QString::fromLocal8Bit(error.what()));
    }
    // The size is checked on its own so that a lost empty row or column is named as such.
    fuzz::require(second.ColCount() == first.ColCount() && second.RowCount() == first.RowCount(),
                  "a written table reads with another size", written, TableToText(second));
    // Comparing the second encoding with the first proves the written text is stable.
    fuzz::require(TableToText(second) == written, "a written table reads as another table", written,
                  TableToText(second));
    return 0;
}
