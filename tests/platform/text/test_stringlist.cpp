/*
 * Tests TStringList file input and output. Loading detects UTF-8 and UTF-16 byte-order marks,
 * otherwise reads Windows-1252, and splits lines at CR LF, CR or LF. Saving writes Windows-1252
 * with CR LF after every line, and switches to UTF-8 with a mark when some character does not fit
 * that code page. A save replaces the file through a temporary file beside it, keeps the file's
 * mode, and leaves the old file as it was if writing fails. Errors are EFOpenError and
 * EFCreateError with German messages. leftoverSaveFiles and removeLeftoverSaveFiles find and
 * delete temporary files left by saves that were killed.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/text/Exceptions.h"
#include "platform/text/StringList.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

TEST(StringListLoad, EncodingsAndLineEnds)
{
    // Lengths are passed to QByteArray wherever the bytes contain NULs, because the one-argument
    // constructor stops at the first NUL. For example, utf16_le is 2 mark bytes plus five 2-byte
    // units, which makes 12. A final line without a line end is still read, and a trailing line
    // end adds no empty line.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"utf8_bom", QByteArray("\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e\r\nzwei\r\n"), {q("Grüße"), q("zwei")}},
        {"utf16_le", QByteArray("\xFF\xFE" "A\0\xFC\0\r\0\n\0B\0", 12), {q("Aü"), q("B")}},
        {"utf16_be", QByteArray("\xFE\xFF" "\0A\0\xFC\0\n\0B", 10), {q("Aü"), q("B")}},
        {"windows1252_umlauts", QByteArray("M\xFC" "ller \x80 \x84" "x\x93\r\n"), {q("Müller € „x“")}},
        {"mixed_line_ends", QByteArray("a\r\nb\rc\nd"), {q("a"), q("b"), q("c"), q("d")}},
        {"empty_lines_kept", QByteArray("a\r\n\r\nb\r\n"), {q("a"), q(""), q("b")}},
        {"lf_cr_is_two_breaks", QByteArray("a\n\rb"), {q("a"), q(""), q("b")}},
        // A NUL is damage, not the end: every line after it is still read.
        {"nul_stays_in_its_line", QByteArray("a\r\nb\0c\r\nd", 9), {q("a"), QString::fromUtf8("b\0c", 3), q("d")}},
        {"nul_in_utf16", QByteArray("\xFF\xFE" "a\0\0\0b\0\n\0c\0", 12), {QString::fromUtf8("a\0b", 3), q("c")}},
        {"empty_file", QByteArray(), {}},
        {"only_line_end", QByteArray("\r\n"), {q("")}},
    };
    test::TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QString::fromUtf8(c.name), c.bytes);
        TStringList list;
        // The stale entry must be gone after loading, which shows that LoadFromFile replaces the
        // list instead of appending to it.
        list.append(q("stale"));
        list.LoadFromFile(path);
        EXPECT_EQ(static_cast<QStringList>(list), c.lines);
    }
}

TEST(StringListLoad, MissingFileRaisesOpenError)
{
    test::TempDir dir;
    TStringList list;
    const QString path = dir.file(q("fehlt.nts"));
    try {
        list.LoadFromFile(path);
        FAIL();
    } catch (const EFOpenError &e) {
        EXPECT_TRUE(e.message().startsWith(q("Datei %1 kann nicht geöffnet werden. ").arg(path))) << e.what();
        // Something must follow the fixed prefix, so the message carries a reason beyond the file
        // name.
        EXPECT_GT(e.message().size(), q("Datei %1 kann nicht geöffnet werden. ").arg(path).size());
    }
}

TEST(StringListSave, Windows1252WithCrLf)
{
    test::TempDir dir;
    TStringList list{q("Müller €"), q(""), q("x")};
    list.SaveToFile(dir.file(q("a.nts")));
    // The last line also gets CR LF, and the two characters from Windows-1252 come out as single
    // bytes.
    EXPECT_EQ(dir.read(q("a.nts")), QByteArray("M\xFCller \x80\r\n\r\nx\r\n"));
    TStringList empty;
    empty.SaveToFile(dir.file(q("b.nts")));
    EXPECT_TRUE(QFile::exists(dir.file(q("b.nts"))));
    // Saving an empty list still creates the file, with zero bytes in it.
    EXPECT_EQ(dir.read(q("b.nts")).size(), 0);
}

TEST(StringListSave, EveryWindows1252ByteRoundTrips)
{
    test::TempDir dir;
    QByteArray all;
    // Byte 0 and CR and LF are left out, so all 253 remaining bytes form one line. Loading reads
    // them as Windows-1252, and saving must write back exactly the same bytes, including any the
    // code page leaves undefined.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(static_cast<char>(b));
    all.append("\r\n");
    const QString path = dir.write(q("all.nts"), all);
    TStringList list;
    list.LoadFromFile(path);
    list.SaveToFile(path);
    EXPECT_EQ(dir.read(q("all.nts")), all);
}

TEST(StringListSave, CharacterOutsideWindows1252SurvivesAsUtf8)
{
    test::TempDir dir;
    TStringList list{q("Zloty zł ✓"), q("Ä")};
    list.SaveToFile(dir.file(q("u.nts")));
    // ł and ✓ have no Windows-1252 byte, so the whole file is written as UTF-8 with a mark, and
    // the Ä in it is read back correctly too.
    EXPECT_TRUE(dir.read(q("u.nts")).startsWith("\xEF\xBB\xBF"));
    TStringList back;
    back.LoadFromFile(dir.file(q("u.nts")));
    EXPECT_EQ(static_cast<QStringList>(back), static_cast<QStringList>(list));
}

TEST(StringListSave, FailedSaveLeavesOldFile)
{
    // A file size limit makes the write fail even for root, as a full disk would.
    test::TempDir dir;
    const QByteArray old("NAME=alt\r\n");
    const QString path = dir.write(q("Notes.nts"), old);
    TStringList list{QString(200, QLatin1Char('x'))};
    // A 200-character line plus CR LF is 202 bytes, which is over the 64-byte file size limit.
    // SIGXFSZ is ignored so that exceeding the limit makes the write fail instead of killing the
    // process. The limit and the handler are restored before any EXPECT runs.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        list.SaveToFile(path);
    } catch (const EFCreateError &e) {
        raised = true;
        EXPECT_TRUE(e.message().startsWith(q("Datei \"%1\" kann nicht erstellt werden. ").arg(path))) << e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(raised);
    EXPECT_EQ(dir.read(q("Notes.nts")), old);
    // Only the notes file remains, so the temporary file of the failed save was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(StringListSave, FailedSaveIntoMissingFolderReportsCreateError)
{
    test::TempDir dir;
    const QString path = dir.path() + q("/nicht/da/Notes.nts");
    TStringList list{q("x")};
    try {
        list.SaveToFile(path);
        FAIL();
    } catch (const EFCreateError &e) {
        EXPECT_TRUE(e.message().startsWith(q("Datei \"%1\" kann nicht erstellt werden. ").arg(path))) << e.what();
    }
}

TEST(StringListSave, ReplacesExistingFileAndKeepsItsMode)
{
    test::TempDir dir;
    const QString path = dir.write(q("n.nts"), "alt\r\n");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    TStringList list{q("neu")};
    list.SaveToFile(path);
    EXPECT_EQ(dir.read(q("n.nts")), QByteArray("neu\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace

// A file read, saved and read again gives the same lines, and saving those
// again gives the same bytes.
struct RoundTripCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

// Puts the case name in gtest's output for a failing parameter.
void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

class StringListRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

// After one load-and-save pass the output must be stable: the second load gives the same lines,
// and the second save gives the same bytes.
TEST_P(StringListRoundTrip, LoadSaveLoadKeepsTheLines)
{
    const RoundTripCase &c = GetParam();
    test::TempDir dir;
    const QString path = dir.write(q("n.nts"), c.bytes);
    TStringList first;
    first.LoadFromFile(path);
    EXPECT_EQ(static_cast<QStringList>(first), c.lines);
    first.SaveToFile(path);
    const QByteArray saved = dir.read(q("n.nts"));
    TStringList second;
    second.LoadFromFile(path);
    EXPECT_EQ(static_cast<QStringList>(second), c.lines) << saved.toHex(' ').toStdString();
    second.SaveToFile(path);
    EXPECT_EQ(dir.read(q("n.nts")), saved);
}

// Returns rest with the character c placed in front of it, or after it when atEnd is set.
QString withChar(char16_t c, const char *rest, bool atEnd = false)
{
    return atEnd ? q(rest) + QChar(c) : QChar(c) + q(rest);
}

// Each text begins with characters that, written as Windows-1252, would make bytes a load takes as
// a mark. For example, ÿþ would become FF FE. The lines come back only if the save chooses another
// form. Only the first mark of a file is removed, so a U+FEFF after it stays as text, and unpaired
// UTF-16 surrogates must survive the round trip as they are.
INSTANTIATE_TEST_SUITE_P(
    MarkLikeStarts, StringListRoundTrip,
    ::testing::Values(
        RoundTripCase{"text_starting_like_utf16_le_mark", QByteArray("\xEF\xBB\xBF\xC3\xBF\xC3\xBE" "abc\r\nzwei\r\n"),
                      {q("ÿþabc"), q("zwei")}},
        RoundTripCase{"text_starting_like_utf16_be_mark", QByteArray("\xEF\xBB\xBF\xC3\xBE\xC3\xBF" "abc\r\n"),
                      {q("þÿabc")}},
        RoundTripCase{"text_starting_like_utf8_mark",
                      QByteArray("\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBF" "abc\r\n"), {q("ï»¿abc")}},
        RoundTripCase{"utf8_text_starting_with_feff", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a\r\n"),
                      {withChar(0xFEFF, "a")}},
        RoundTripCase{"utf8_text_starting_with_two_feff", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF" "a\r\n"),
                      {QString(QChar(0xFEFF)) + withChar(0xFEFF, "a")}},
        RoundTripCase{"utf16_le_text_starting_with_feff", QByteArray("\xFF\xFE\xFF\xFE" "a\0\r\0\n\0", 10),
                      {withChar(0xFEFF, "a")}},
        RoundTripCase{"utf16_le_lone_high_surrogate", QByteArray("\xFF\xFE\x00\xD8" "a\0\r\0\n\0", 10),
                      {withChar(0xD800, "a")}},
        RoundTripCase{"utf16_be_lone_low_surrogate_at_end", QByteArray("\xFE\xFF\0a\xDC\x00\0\r\0\n", 10),
                      {withChar(0xDC00, "a", true)}},
        RoundTripCase{"utf16_le_pair_and_lone_surrogate",
                      QByteArray("\xFF\xFE\x3D\xD8\x00\xDE\x3D\xD8" "x\0", 10),
                      {QString::fromUtf16(u"\U0001F600") + QChar(0xD83D) + q("x")}},
        RoundTripCase{"windows1252_stays", QByteArray("M\xFCller \x80\r\n"), {q("Müller €")}}),
    [](const ::testing::TestParamInfo<RoundTripCase> &p) { return std::string(p.param.name); });

// Files beside the notes file after a killed save: only our own temporary
// names, old enough that no running save can still own them, go.
TEST(StringListSave, LeftoverTemporaryFilesOfKilledSavesAreFound)
{
    // Names listed as removed are hidden and start with "." plus the notes file name. They may
    // carry one of the bak, neu2 or konflikt-… parts and end in the marker followed by exactly six
    // letters or digits. The ".old" part is not accepted, and files younger than the age bound
    // stay.
    const struct
    {
        const char *name;
        int ageSeconds;
        bool removed;
    } cases[] = {
        {".Notes.nts.velnor-Ab12Cd", 3600, true},
        {".Notes.nts.bak.velnor-xY9z0Q", 3600, true},
        {".Notes.nts.neu2.velnor-xY9z0Q", 3600, true},
        {".Notes.nts.konflikt-20261217-101500.velnor-xY9z0Q", 3600, true},
        {".Notes.nts.velnor-Ab12Cd", 5, false},   // a save that may still be running
        {".Notes.nts.velnor-Ab12", 3600, false},  // not mkstemp's six characters
        {".Notes.nts.velnor-Ab12C!", 3600, false},
        {".Notes.nts.backup", 3600, false},       // the user's own hidden files
        {".Notes.nts.Ab12Cd", 3600, false},
        {".Notes.nts.old.velnor-Ab12Cd", 3600, false},
        {"Notes.nts.velnor-Ab12Cd", 3600, false}, // not hidden: not ours
        {".Andere.nts.velnor-Ab12Cd", 3600, false}, // another file's
        {".Notes.ntsX.velnor-Ab12Cd", 3600, false},
        {"Notes.nts", 3600, false},
        {"Notes.nts.bak", 3600, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        dir.write(q("Notes.nts"), "NAME=a\r\n");
        const QString path = dir.write(q(c.name), "NAME=");
        // The file's access and modification times are moved back by ageSeconds, which makes its
        // age exactly the value in the table.
        const time_t then = ::time(nullptr) - c.ageSeconds;
        const struct timespec times[2] = {{then, 0}, {then, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        // 60 is an age bound in seconds: the 5 s case falls below it and the 3600 s cases fall
        // above it. Here the leftovers are only listed; the removal happens in the next call.
        const QStringList found = leftoverSaveFiles(dir.file(q("Notes.nts")), 60);
        EXPECT_EQ(found, c.removed ? QStringList{path} : QStringList{});
        // Exactly the listed files are deleted, and the notes file itself stays.
        removeLeftoverSaveFiles(dir.file(q("Notes.nts")), 60);
        EXPECT_EQ(QFile::exists(path), !c.removed);
        EXPECT_TRUE(QFile::exists(dir.file(q("Notes.nts"))));
    }
}

TEST(StringListSave, LeftoverOfAFolderThatIsNoFileStays)
{
    test::TempDir dir;
    dir.write(q("Notes.nts"), "NAME=a\r\n");
    QDir(dir.path()).mkdir(q(".Notes.nts.velnor-Ab12Cd"));
    // Even with an age bound of 0, a folder with a matching name is not listed.
    EXPECT_TRUE(leftoverSaveFiles(dir.file(q("Notes.nts")), 0).isEmpty());
}
