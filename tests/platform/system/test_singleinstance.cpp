/*
 * Tests fileIdentityKey and TSingleInstance. fileIdentityKey must give one 24-character key for
 * every path that reaches the same notes file, whether through symbolic links, .. or redundant
 * separators. The key must survive a save that renames a new file over the old one, and must exist
 * before the file does. TSingleInstance takes a lock whose path does not depend on how the file is
 * reached, inside a private runtime folder. It listens on a local socket there and answers an
 * exact show request by emitting showRequested; release removes both socket and lock. Without a
 * usable runtime folder, the lock sits beside the notes file and there is no channel.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"
#include "support/TempDir.h"

#include "platform/system/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <thread>

namespace {

using test::TempDir;

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

bool link(const QString &target, const QString &name)
{
    // Returns true when the symbolic link name is created pointing at target; a relative target is
    // resolved from the link's own folder.
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0;
}

// One folder with the notes file and every way of reaching it.
class FileIdentity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layout is data/velnor/Notes.nts plus three links. beside.nts points at it by
        // absolute path, folderlink points at data/velnor by relative path, and chain.nts points
        // at beside.nts.
        QDir(dir.path()).mkpath(q("data/velnor"));
        QDir(dir.path()).mkpath(q("other"));
        notes = dir.write(q("data/velnor/Notes.nts"), "NAME=a\r\n");
        ASSERT_TRUE(link(notes, dir.file(q("beside.nts"))));
        ASSERT_TRUE(link(q("data/velnor"), dir.file(q("folderlink"))));
        ASSERT_TRUE(link(q("beside.nts"), dir.file(q("chain.nts"))));
    }
    TempDir dir;
    QString notes;
};

TEST_F(FileIdentity, EveryWayToTheSameFileGivesOneKey)
{
    const QString key = fileIdentityKey(notes);
    ASSERT_EQ(key.size(), 24);
    const struct
    {
        const char *what;
        QString path;
    } ways[] = {
        {"link to the file", dir.file(q("beside.nts"))},
        {"link to a link to the file", dir.file(q("chain.nts"))},
        {"link to the folder", dir.file(q("folderlink/Notes.nts"))},
        {"path through ..", dir.file(q("other/../data/velnor/Notes.nts"))},
        {"path with ./ and //", dir.path() + q("/./data//velnor/Notes.nts")},
    };
    for (const auto &way : ways)
        EXPECT_EQ(fileIdentityKey(way.path), key) << way.what;
}

TEST_F(FileIdentity, RelativePathIsTakenFromTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    // The current folder is restored before the comparison, so a failing check cannot leave it
    // changed for later tests.
    ASSERT_TRUE(QDir::setCurrent(dir.file(q("data"))));
    const QString relative = fileIdentityKey(q("velnor/Notes.nts"));
    QDir::setCurrent(previous);
    EXPECT_EQ(relative, fileIdentityKey(notes));
}

TEST_F(FileIdentity, KeyOutlivesASaveThatRenamesANewFileOverTheOld)
{
    const QString key = fileIdentityKey(notes);
    const QString fresh = dir.write(q("data/velnor/.Notes.nts.tmp"), "NAME=b\r\n");
    // rename puts a different file at the same name, so the key must not depend on which file
    // object sits there.
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(notes).constData()), 0);
    EXPECT_EQ(fileIdentityKey(notes), key);
}

TEST_F(FileIdentity, AFileNotYetWrittenHasTheKeyItWillHave)
{
    // The first start on an empty data folder, and a link put there before its target exists.
    const QString missing = dir.file(q("other/Notes.nts"));
    // dangling.nts points at a file not yet written; it must share the key of the missing path,
    // and that key must hold once the file appears.
    ASSERT_TRUE(link(missing, dir.file(q("dangling.nts"))));
    const QString before = fileIdentityKey(missing);
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(fileIdentityKey(dir.file(q("dangling.nts"))), before);
    dir.write(q("other/Notes.nts"), "NAME=c\r\n");
    EXPECT_EQ(fileIdentityKey(missing), before);
}

TEST_F(FileIdentity, OtherFilesHaveOtherKeys)
{
    const QString key = fileIdentityKey(notes);
    EXPECT_NE(fileIdentityKey(dir.file(q("data/velnor/Notes2.nts"))), key) << "another name in the folder";
    EXPECT_NE(fileIdentityKey(dir.file(q("other/Notes.nts"))), key) << "the same name in another folder";
}

TEST_F(FileIdentity, NoKeyWhereTheFolderIsMissing)
{
    // A missing parent folder gives an empty key, unlike a missing file in an existing folder.
    EXPECT_EQ(fileIdentityKey(dir.file(q("gone/Notes.nts"))), QString());
}

// Two copies of the program in one process: each TSingleInstance is one.
class SingleInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath(q("runtime"));
        // The runtime folder is made owner-only, as a per-user runtime folder normally is.
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        notes = dir.write(q("Notes.nts"), "NAME=a\r\n");
        ASSERT_TRUE(link(notes, dir.file(q("link.nts"))));
    }
    QString runtime() const { return dir.file(q("runtime")); }

    TempDir dir;
    QString notes;
};

TEST_F(SingleInstance, ASecondCopyOnTheSameFileIsRefusedHoweverItIsReached)
{
    TSingleInstance first(notes, runtime());
    ASSERT_TRUE(first.tryLock());
    // The lock lies in a subfolder of the runtime folder, not beside the notes file.
    EXPECT_TRUE(first.lockPath().startsWith(runtime() + q("/velnor/"))) << first.lockPath().toStdString();
    TSingleInstance throughLink(dir.file(q("link.nts")), runtime());
    EXPECT_EQ(throughLink.lockPath(), first.lockPath());
    // The link reaches the same lock path and is refused while first holds it. A different file
    // locks on its own, and once first releases, the copy reached through the link can lock.
    EXPECT_FALSE(throughLink.tryLock());
    TSingleInstance otherFile(dir.file(q("Other.nts")), runtime());
    EXPECT_TRUE(otherFile.tryLock());
    first.release();
    EXPECT_TRUE(throughLink.tryLock());
}

TEST_F(SingleInstance, NothingIsLeftBesideTheNotesFile)
{
    // A synced folder carries what lies in it to other machines.
    TSingleInstance first(notes, runtime());
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(first.listen());
    // Hidden files are listed too, so a lock or socket written beside the notes file would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
        QStringList({q("Notes.nts"), q("link.nts")}));
}

TEST_F(SingleInstance, PrivateFolderIsMadeTheUsersAlone)
{
    QDir(runtime()).mkpath(q("velnor"));
    // The subfolder starts out readable and enterable by others; constructing TSingleInstance must
    // narrow it to 0700.
    QFile::setPermissions(runtime() + q("/velnor"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther);
    TSingleInstance first(notes, runtime());
    struct stat info {
    };
    ASSERT_EQ(::stat(QFile::encodeName(runtime() + q("/velnor")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(first.socketPath().isEmpty());
}

TEST_F(SingleInstance, WithoutAPrivateFolderTheLockIsPerHostBesideTheFileAndThereIsNoChannel)
{
    // A file where the runtime folder should be: nothing private can be made there.
    const QString notAFolder = dir.write(q("runtime-file"), "x");
    TSingleInstance first(notes, notAFolder);
    // Here the lock path is the notes path plus a dot-separated suffix ending in .lock. socketPath
    // is empty and listen fails, so askToShow returns false even with a 200 ms wait.
    EXPECT_TRUE(first.lockPath().startsWith(notes + q("."))) << first.lockPath().toStdString();
    EXPECT_TRUE(first.lockPath().endsWith(q(".lock")));
    EXPECT_TRUE(first.socketPath().isEmpty());
    ASSERT_TRUE(first.tryLock());
    EXPECT_FALSE(first.listen());
    TSingleInstance second(notes, notAFolder);
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.askToShow(200));
}

TEST_F(SingleInstance, ASecondStartAsksTheRunningCopyToShowItsEditor)
{
    TSingleInstance first(notes, runtime());
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(first.listen());
    QSignalSpy shown(&first, &TSingleInstance::showRequested);
    // The second copy blocks while it waits; the first answers from its event loop.
    auto asked = std::async(std::launch::async, [&] {
        TSingleInstance second(dir.file(q("link.nts")), runtime());
        // True only if the copy reached through link.nts has its lock refused and its show request
        // answered.
        return !second.tryLock() && second.askToShow();
    });
    // Polling every 10 ms, with events processed in between, lets first accept and answer while
    // the future is pending.
    while (asked.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(asked.get());
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstance, AnythingButTheOneRequestIsDroppedUnanswered)
{
    TSingleInstance first(notes, runtime());
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(first.listen());
    QSignalSpy shown(&first, &TSingleInstance::showRequested);
    // The requests are text without the show request, the show request followed by extra text, and
    // 4096 bytes of x. Each must be closed by the server with nothing written back.
    const QByteArray requests[] = {
        "velnor remove note\n",
        TSingleInstance::ShowRequest + "velnor remove note\n",
        QByteArray(4096, 'x'),
    };
    for (const QByteArray &request : requests) {
        QLocalSocket client;
        client.connectToServer(first.socketPath());
        ASSERT_TRUE(client.waitForConnected(2000));
        client.write(request);
        client.flush();
        // qWaitFor runs the event loop until the server disconnects the client or 5 s pass.
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 5000))
            << request.left(40).constData();
        EXPECT_EQ(client.readAll(), QByteArray()) << request.left(40).constData();
    }
    EXPECT_EQ(shown.count(), 0);
}

TEST_F(SingleInstance, ARequestArrivingInPiecesIsAnswered)
{
    TSingleInstance first(notes, runtime());
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(first.listen());
    QSignalSpy shown(&first, &TSingleInstance::showRequested);
    QLocalSocket client;
    client.connectToServer(first.socketPath());
    ASSERT_TRUE(client.waitForConnected(2000));
    // The request is sent in two halves, 50 ms apart. No signal may fire after the first half; one
    // answer and one showRequested must follow the second.
    const qsizetype half = TSingleInstance::ShowRequest.size() / 2;
    client.write(TSingleInstance::ShowRequest.left(half));
    client.flush();
    QTest::qWait(50);
    EXPECT_EQ(shown.count(), 0);
    client.write(TSingleInstance::ShowRequest.mid(half));
    client.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.bytesAvailable() >= TSingleInstance::ShowAnswer.size(); }, 5000));
    EXPECT_EQ(client.readAll(), TSingleInstance::ShowAnswer);
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstance, ACopyThatCannotBeReachedGivesUpSoon)
{
    // The lock is held, but the copy holding it has no channel (yet, or any more).
    TSingleInstance first(notes, runtime());
    ASSERT_TRUE(first.tryLock());
    TSingleInstance second(notes, runtime());
    QElapsedTimer waited;
    waited.start();
    // first holds the lock but never listens, so askToShow has nothing to connect to and must give
    // up well before its 10 s limit.
    EXPECT_FALSE(second.askToShow(10000));
    EXPECT_LT(waited.elapsed(), 5000);
}

TEST_F(SingleInstance, ASocketLeftByACrashedCopyIsReplaced)
{
    // crashed is only constructed, never locked, to learn the socket path; a regular file is then
    // placed at that path as a leftover, which next must replace with a working socket.
    TSingleInstance crashed(notes, runtime());
    const QString socket = crashed.socketPath();
    QDir(runtime()).mkpath(q("velnor"));
    dir.write(q("runtime/velnor/") + QFileInfo(socket).fileName(), "left over");
    TSingleInstance next(notes, runtime());
    ASSERT_TRUE(next.tryLock());
    EXPECT_TRUE(next.listen());
    QLocalSocket client;
    client.connectToServer(socket);
    EXPECT_TRUE(client.waitForConnected(2000));
}

TEST_F(SingleInstance, TheChannelGoesWithTheLock)
{
    TSingleInstance first(notes, runtime());
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(first.listen());
    // release removes both the socket file and the lock file.
    first.release();
    EXPECT_FALSE(QFileInfo::exists(first.socketPath()));
    EXPECT_FALSE(QFileInfo::exists(first.lockPath()));
}

} // namespace
