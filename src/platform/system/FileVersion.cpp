/*
 * Reads an ELF file's version stamp from a section of its own, so the file is not scanned.
 * fileVersionText checks the ELF identity and little-endian data, then picks the 32- or 64-bit
 * header types. findSection loads the section header table, reads the section-name string table
 * and returns the content of the section whose name matches. The content must start with the magic
 * prefix, and the rest, up to the first NUL, must be four dot-separated numbers. ownVersionText
 * reads the same stamp straight from this program's memory.
 */
#include "platform/system/FileVersion.h"

#include <QFile>
#include <QRegularExpression>

#include <cstring>
#include <elf.h>

namespace {

constexpr char kMagic[] = "VELNOR-FILE-VERSION:";

// The stamp lives in a section of its own, where it is found without
// scanning the whole file.
[[gnu::used, gnu::retain, gnu::section(".velnor.version")]]
const char kStamp[] = "VELNOR-FILE-VERSION:" VELNOR_VERSION_TEXT;

template <typename Ehdr, typename Shdr>
QByteArray findSection(QFile &file, const QByteArray &wanted)
{
    Ehdr header;
    if (!file.seek(0) || file.read(reinterpret_cast<char *>(&header), sizeof header) != sizeof header)
        return {};
    // These checks bound the reads below: entries must match the struct size, there may be at most
    // 4096 of them, and the name-table index must lie inside the table.
    if (header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0 || header.e_shnum > 4096
        || header.e_shstrndx >= header.e_shnum)
        return {};
    QByteArray table(static_cast<qsizetype>(header.e_shnum) * static_cast<qsizetype>(sizeof(Shdr)), Qt::Uninitialized);
    if (!file.seek(static_cast<qint64>(header.e_shoff)) || file.read(table.data(), table.size()) != table.size())
        return {};
    auto section = [&](int i) {
        Shdr s;
        std::memcpy(&s, table.constData() + static_cast<qsizetype>(i) * static_cast<qsizetype>(sizeof(Shdr)), sizeof s);
        return s;
    };
    auto read = [&](const Shdr &s, qint64 limit) -> QByteArray {
        // NOBITS sections occupy no bytes in the file; limit caps the read at 1 MiB for the name
        // table and at 256 bytes for the stamp.
        if (s.sh_type == SHT_NOBITS || static_cast<qint64>(s.sh_size) > limit)
            return {};
        if (!file.seek(static_cast<qint64>(s.sh_offset)))
            return {};
        return file.read(static_cast<qint64>(s.sh_size));
    };
    const QByteArray names = read(section(header.e_shstrndx), 1 << 20);
    for (int i = 0; i < header.e_shnum; ++i) {
        const Shdr s = section(i);
        // A name offset past the loaded name table skips that section.
        if (s.sh_name >= static_cast<decltype(s.sh_name)>(names.size()))
            continue;
        // Building a QByteArray from a char pointer stops at the first NUL, which yields the
        // section's name at that offset.
        if (QByteArray(names.constData() + s.sh_name) == wanted)
            return read(s, 256);
    }
    return {};
}

} // namespace

QString fileVersionText(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    char ident[EI_NIDENT];
    if (file.read(ident, EI_NIDENT) != EI_NIDENT || std::memcmp(ident, ELFMAG, SELFMAG) != 0
        || ident[EI_DATA] != ELFDATA2LSB)
        return {};
    const QByteArray wanted(".velnor.version");
    const QByteArray content = ident[EI_CLASS] == ELFCLASS64 ? findSection<Elf64_Ehdr, Elf64_Shdr>(file, wanted)
                             : ident[EI_CLASS] == ELFCLASS32 ? findSection<Elf32_Ehdr, Elf32_Shdr>(file, wanted)
                                                             : QByteArray();
    if (!content.startsWith(kMagic))
        return {};
    // sizeof kMagic counts the terminating NUL, hence the minus 1; section(QChar(0), 0, 0) cuts
    // the text at the stamp's own terminator.
    const QString version = QString::fromLatin1(content.mid(sizeof kMagic - 1)).section(QChar(0), 0, 0);
    static const QRegularExpression form(QStringLiteral("^\\d{1,5}\\.\\d{1,5}\\.\\d{1,5}\\.\\d{1,5}$"));
    return form.match(version).hasMatch() ? version : QString();
}

QString ownVersionText()
{
    return QString::fromLatin1(kStamp + sizeof kMagic - 1);
}
