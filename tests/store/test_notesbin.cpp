// The bin of removed notes and the daily history of the notes file: what is
// kept, for how long, and that nothing in them is lost to a damaged line.
#include <gtest/gtest.h>

#include "support/Printers.h"
#include "support/TempDir.h"

#include "store/NotesBin.h"

#include <QDir>
#include <QFileInfo>

namespace
{

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

// A fixed "now" keeps the removal stamps and the ages in days reproducible; entry() stamps a note
// that many days before it.
const QDateTime kNow(QDate(2026, 12, 17), QTime(10, 15));

QString entry(const char *name, int daysAgo)
{
    return TNotesBin::entryLine(QStringLiteral("NAME=%1\tX=1").arg(q(name)), kNow.addDays(-daysAgo));
}

// entryLine appends a tab and ENTFERNT= with the ISO date-time, and parse splits the two apart
// again. A stamp that cannot be read, or none at all, yields an invalid time rather than an error.
TEST(NotesBin, AnEntryIsTheNotesLineWithTheMomentOfItsRemoval)
{
    const QString raw = TNotesBin::entryLine(q("NAME=a\tTEXT=x\bY"), kNow);
    EXPECT_EQ(raw, q("NAME=a\tTEXT=x\bY\tENTFERNT=2026-12-17T10:15:00"));
    const TNotesBin::Entry e = TNotesBin::parse(raw);
    EXPECT_EQ(e.noteLine, q("NAME=a\tTEXT=x\bY"));
    EXPECT_EQ(e.removed, kNow);
    EXPECT_FALSE(TNotesBin::parse(q("NAME=a\tENTFERNT=gestern")).removed.isValid());
    EXPECT_FALSE(TNotesBin::parse(q("NAME=a")).removed.isValid());
}

// Entries younger than about a month always stay. Older ones stay only among the newest KeepCount.
TEST(NotesBin, KeepsTheLastMonthAndTheNewestFewHundredWhicheverIsMore)
{
    const struct {
        const char *name;
        QStringList lines;
        QStringList kept;
    } cases[] = {
        {"young_entries_stay", {entry("a", 1), entry("b", 29)}, {entry("a", 1), entry("b", 29)}},
        {"old_entries_stay_among_the_newest", {entry("alt", 400)}, {entry("alt", 400)}},
        {"a_damaged_line_stays_as_it_is", {q("kaputt\tENTFERNT=nie"), entry("a", 1)},
            {q("kaputt\tENTFERNT=nie"), entry("a", 1)}},
    };
    // trimmed keeps the order of its input, so the expected lists equal the input where nothing is
    // dropped.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TNotesBin::trimmed(c.lines, kNow), c.kept);
    }
    // Past the count: old ones go, oldest first; young ones stay however many.
    QStringList many;
    // KeepCount+5 entries aged 40 days and up, plus one line without a stamp. Only the oldest five
    // go: the result holds KeepCount entries plus the damaged line, which does not count toward
    // the limit.
    for (int i = 0; i < TNotesBin::KeepCount + 5; ++i)
        many.append(entry(QByteArray::number(i).constData(), 40 + i));
    many.append(q("kaputt"));
    const QStringList kept = TNotesBin::trimmed(many, kNow);
    EXPECT_EQ(kept.size(), TNotesBin::KeepCount + 1);
    EXPECT_TRUE(kept.contains(entry("0", 40)));
    EXPECT_FALSE(
        kept.contains(entry(QByteArray::number(TNotesBin::KeepCount + 4).constData(), 40 + TNotesBin::KeepCount + 4)));
    EXPECT_TRUE(kept.contains(q("kaputt")));
    QStringList young;
    // All of these are younger than 20 days, so even past KeepCount nothing is dropped.
    for (int i = 0; i < TNotesBin::KeepCount + 5; ++i)
        young.append(entry(QByteArray::number(i).constData(), i % 20));
    EXPECT_EQ(TNotesBin::trimmed(young, kNow), young);
}

// Each add or remove writes the whole file again. The expected bytes show Windows-1252 encoding (ü
// as FC, ß as DF) and CR LF line ends. remove takes the exact raw line of the entry.
TEST(NotesBin, AddingAndDeletingRewriteTheFileWhole)
{
    test::TempDir dir;
    TNotesBin bin(dir.file(q("Entfernt-host.nts")));
    EXPECT_TRUE(bin.entries().isEmpty());
    bin.add(q("NAME=Grüße"), kNow);
    bin.add(q("NAME=b"), kNow.addSecs(60));
    // Windows-1252 and CR LF, as the notes file is written.
    EXPECT_EQ(dir.read(q("Entfernt-host.nts")),
        QByteArray("NAME=Gr\xFC\xDF"
                   "e\tENTFERNT=2026-12-17T10:15:00\r\nNAME=b\tENTFERNT=2026-12-17T10:16:00\r\n"));
    bin.remove(bin.entries().front().raw);
    ASSERT_EQ(bin.entries().size(), 1);
    EXPECT_EQ(bin.entries().front().noteLine, q("NAME=b"));
}

// keepDay copies the notes file to a file named for the given day, only if that day has none yet.
// The copy from October, more than a month back, is gone. The one from November stays, and days()
// lists the dated copies newest first. Files not named like the copies are neither listed nor
// removed.
TEST(NotesHistory, KeepsTheFileOfTheDayOnceAndForAMonth)
{
    test::TempDir dir;
    const QString notes = dir.write(q("Notes.nts"), "NAME=vorher\r\n");
    const TNotesHistory history(dir.file(q("Verlauf-host")));
    dir.write(q("Verlauf-host/Notes-2026-10-01.nts"), "NAME=alt\r\n");
    dir.write(q("Verlauf-host/Notes-2026-11-20.nts"), "NAME=jung\r\n");
    dir.write(q("Verlauf-host/Notizen.txt"), "fremd");
    history.keepDay(notes, QDate(2026, 12, 17));
    EXPECT_EQ(dir.read(q("Verlauf-host/Notes-2026-12-17.nts")), QByteArray("NAME=vorher\r\n"));
    // A save replaces the file by renaming; the day's copy stays as it was.
    QFile::remove(notes);
    dir.write(q("Notes.nts"), "NAME=nachher\r\n");
    history.keepDay(notes, QDate(2026, 12, 17));
    EXPECT_EQ(dir.read(q("Verlauf-host/Notes-2026-12-17.nts")), QByteArray("NAME=vorher\r\n"));
    EXPECT_EQ(history.days(), (QList<QDate> {QDate(2026, 12, 17), QDate(2026, 11, 20)}));
    EXPECT_TRUE(QFileInfo::exists(dir.file(q("Verlauf-host/Notizen.txt"))));
}

// The bin file and the history folder lie in the notes file's folder, with a prefix and a machine
// part that holds no blank.
TEST(NotesHistory, LiesBesideTheNotesNamedForTheMachine)
{
    const QString bin = binFileFor(q("/home/anna/.local/share/velnor/Notes.nts"));
    const QString history = historyFolderFor(q("/home/anna/.local/share/velnor/Notes.nts"));
    EXPECT_TRUE(bin.startsWith(q("/home/anna/.local/share/velnor/Entfernt-")));
    EXPECT_TRUE(bin.endsWith(q(".nts")));
    EXPECT_TRUE(history.startsWith(q("/home/anna/.local/share/velnor/Verlauf-")));
    EXPECT_FALSE(bin.contains(QLatin1Char(' ')));
}

} // namespace
