// What Velnor keeps about a notes file per machine: the base of the next
// merge across restarts, sync tools' conflict copies, and the notice for the
// next start.
#include <gtest/gtest.h>

#include "support/Printers.h"
#include "support/TempDir.h"

#include "store/NotesStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace
{

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

// Each test keeps its state in a folder of its own.
class NotesStoreTest : public ::testing::Test
{
protected:
    // Points XDG_STATE_HOME at a folder inside the test's temporary folder, so state written by
    // the store lands there; TearDown puts the old value back.
    void SetUp() override
    {
        saved = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.file(q("state"))));
    }
    void TearDown() override { qputenv("XDG_STATE_HOME", saved); }

    QString notesFile() const { return dir.file(q("sync/Notes.nts")); }

    test::TempDir dir;
    QByteArray saved;
};

TEST_F(NotesStoreTest, TheBaseIsTheVersionLastReadFromOutsideAlsoAfterARestart)
{
    dir.write(q("sync/Notes.nts"), "NAME=a\r\n");
    {
        TNotesStore store(notesFile());
        // startWith takes the lines just read. The second argument is passed true in every test
        // here.
        store.startWith(store.read(), true);
        EXPECT_EQ(store.baseLines(), QStringList {q("NAME=a")});
        // A write by the store itself does not become the base, and this holds across a restart
        // too. Only a file that differs from our last write, as replaced by another machine,
        // becomes the new base.
        store.write(notesFile(), "NAME=a\tX=5\r\n");
        // Our own write is no outside version.
        EXPECT_EQ(store.baseLines(), QStringList {q("NAME=a")});
    }
    {
        // Restarted on our own last write: the other machines may not have it yet.
        TNotesStore store(notesFile());
        store.startWith(store.read(), true);
        EXPECT_EQ(store.baseLines(), QStringList {q("NAME=a")});
    }
    // Replaced by another machine while Velnor was not running: that is the base now.
    dir.write(q("sync/Notes.nts"), "NAME=b\r\n");
    TNotesStore store(notesFile());
    store.startWith(store.read(), true);
    EXPECT_EQ(store.baseLines(), QStringList {q("NAME=b")});
}

TEST_F(NotesStoreTest, AnUntouchedStartWritesNothing)
{
    dir.write(q("sync/Notes.nts"), "NAME=a\r\n");
    TNotesStore store(notesFile());
    store.startWith(store.read(), true);
    // Neither a state folder nor any extra file beside the notes may appear after a start that
    // changed nothing.
    EXPECT_FALSE(QFileInfo::exists(dir.file(q("state"))));
    EXPECT_EQ(QDir(dir.file(q("sync"))).entryList(QDir::Files | QDir::Hidden), QStringList {q("Notes.nts")});
}

TEST_F(NotesStoreTest, TheStateIsKeptPerRealFileOutsideItsFolder)
{
    dir.write(q("sync/Notes.nts"), "NAME=a\r\n");
    // The link resolves to the same file, so it shares its state folder, while another path gets
    // its own.
    ASSERT_TRUE(QFile::link(notesFile(), dir.file(q("link.nts"))));
    const TNotesStore direct(notesFile());
    const TNotesStore linked(dir.file(q("link.nts")));
    const TNotesStore other(dir.file(q("other/Notes.nts")));
    EXPECT_EQ(direct.stateFolder(), linked.stateFolder());
    EXPECT_NE(direct.stateFolder(), other.stateFolder());
    EXPECT_TRUE(direct.stateFolder().startsWith(dir.file(q("state/velnor/"))));
}

TEST_F(NotesStoreTest, TheFirstWriteOfARunKeepsTheFileAsItWasOnce)
{
    dir.write(q("sync/Notes.nts"), "NAME=a\r\n");
    TNotesStore store(notesFile());
    store.startWith(store.read(), true);
    store.write(notesFile(), "NAME=b\r\n");
    store.write(notesFile(), "NAME=c\r\n");
    // The backup holds the file as it was before the first write of the run; the second write
    // leaves it alone.
    EXPECT_EQ(dir.read(q("sync/Notes.nts.bak")), QByteArray("NAME=a\r\n"));
    EXPECT_EQ(dir.read(q("sync/Notes.nts")), QByteArray("NAME=c\r\n"));
    // A write by the store itself is not a change on disk, while an outside write of different
    // content is.
    EXPECT_FALSE(store.changedOnDisk());
    dir.write(q("sync/Notes.nts"), "NAME=d\r\n");
    EXPECT_TRUE(store.changedOnDisk());
}

TEST(SyncConflictNames, AreToldFromTheUsersOwnFiles)
{
    const struct {
        const char *name;
        bool conflict;
    } cases[] = {
        {"Notes.sync-conflict-20261217-101010-ABCDEFG.nts", true}, // Syncthing
        {"Notes (conflicted copy 2026-12-17 101010).nts", true}, // Nextcloud, ownCloud
        {"Notes (Anna's conflicted copy 2026-12-17).nts", true}, // Dropbox
        {"Notes_conflict-20261217-101010.nts", true}, // ownCloud's older clients
        {"Notes (SFConflict anna@example.org 2026-12-17-10-10-10).nts", true}, // Seafile
        {"Notes.nts", false},
        {"Notes.nts.konflikt-20261217-101010", false}, // our own whole-file copy
        {"Notes.nts.bak", false},
        {"Notes-2026-12-17.nts", false},
        {"Notes conflict.txt", false},
        {"Andere.sync-conflict-20261217-101010-ABCDEFG.nts", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Conflict copies are recognized only for the given file's stem. Our own whole-file copy,
        // the .bak, dated history copies and other stems are not conflict copies.
        EXPECT_EQ(TNotesStore::isSyncConflictName(q("Notes.nts"), q(c.name)), c.conflict);
    }
}

TEST_F(NotesStoreTest, ConflictCopiesAreMovedIntoTheStateAndNeverLost)
{
    dir.write(q("sync/Notes.nts"), "NAME=a\r\n");
    const QString copy = dir.write(q("sync/Notes.sync-conflict-1-1-A.nts"), "NAME=erste\r\n");
    TNotesStore store(notesFile());
    EXPECT_EQ(store.syncConflictFiles(), QStringList {copy});
    const QString first = store.moveIntoState(copy);
    dir.write(q("sync/Notes.sync-conflict-1-1-A.nts"), "NAME=zweite\r\n");
    // The same name arriving again gets a new name in the state folder, so the first copy is not
    // overwritten. After each move nothing is left beside the notes file.
    const QString second = store.moveIntoState(copy);
    EXPECT_NE(first, second);
    EXPECT_TRUE(store.syncConflictFiles().isEmpty());
    EXPECT_TRUE(first.startsWith(store.stateFolder()));
    EXPECT_EQ(dir.read(QDir(dir.path()).relativeFilePath(first)), QByteArray("NAME=erste\r\n"));
    EXPECT_EQ(dir.read(QDir(dir.path()).relativeFilePath(second)), QByteArray("NAME=zweite\r\n"));
}

TEST_F(NotesStoreTest, NoticesForTheNextStartAreTakenOnce)
{
    const TNotesStore store(notesFile());
    EXPECT_TRUE(store.takeStartNotice().isEmpty());
    store.leaveStartNotice(q("eins"));
    store.leaveStartNotice(q("zwei"));
    // Notices left before a take are joined with an empty line (CR LF CR LF); taking one empties
    // the store, so the second take is empty.
    EXPECT_EQ(store.takeStartNotice(), q("eins\r\n\r\nzwei"));
    EXPECT_TRUE(store.takeStartNotice().isEmpty());
}

TEST(NotesLines, NulsAreReadAsBlanksAndNamed)
{
    QList<qsizetype> nuls;
    // The explicit length keeps the embedded NUL in the array. Lines end at CR LF or LF, and the
    // NUL becomes a blank. It sits in the second line and is reported as 2, so line numbers count
    // from one.
    const QStringList lines = notesLines(QByteArray("NAME=a\r\nNAME=b\0c\nNAME=d", 23), &nuls);
    EXPECT_EQ(lines, (QStringList {q("NAME=a"), q("NAME=b c"), q("NAME=d")}));
    EXPECT_EQ(nuls, QList<qsizetype> {2});
}

} // namespace
