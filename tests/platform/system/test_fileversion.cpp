/*
 * Tests fileVersionText, which reads a version stamp from an executable. The running test program
 * carries the stamp and must yield its text. A shell binary, a missing path, non-ELF text, an
 * empty file, a truncated ELF header and a folder must each yield an empty string.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/system/FileVersion.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

TEST(FileVersion, ReadsTheStampOfAnExecutable)
{
    // This test program carries the stamp like the program does.
    EXPECT_EQ(fileVersionText(QCoreApplication::applicationFilePath()), q("1.0.16.0"));
    EXPECT_EQ(ownVersionText(), q("1.0.16.0"));
}

TEST(FileVersion, EmptyForFilesWithoutStamp)
{
    test::TempDir dir;
    // Seven leading bytes padded with 20 zeros make a 27-byte file that starts like ELF but ends
    // before any complete header.
    QByteArray truncatedElf = QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(20, '\0');
    const QString files[] = {
        q("/bin/sh"),
        dir.file(q("missing")),
        dir.write(q("text.exe"), "MZ not an ELF file"),
        dir.write(q("empty"), ""),
        dir.write(q("short.elf"), truncatedElf),
        dir.path(),
    };
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(fileVersionText(f), q(""));
    }
}

} // namespace
