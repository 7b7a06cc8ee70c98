#include "services/StringTable.h"

namespace {

struct Entry
{
    std::int64_t id;
    const char16_t *text;
};

// Error numbers of the library loader (1 to 3) deliberately have no entry:
// their texts stay empty, as callers of GetLastError expect.
constexpr Entry kEntries[] = {
    {idNoPathPrefix, u"Kein Pfad."},
    {idPathPrefix, u"Pfad:"},
    {idChooseFolder, u"Wählen Sie einen Ordner"},
};

} // namespace

QString programString(std::int64_t id)
{
    for (const Entry &entry : kEntries) {
        if (entry.id == id)
            return QString::fromUtf16(entry.text);
    }
    return QString();
}
