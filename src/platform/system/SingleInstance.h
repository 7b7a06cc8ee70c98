#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QLockFile;
class QSocketNotifier;

// Which file a path names, however it is reached: the device and inode of
// the folder that really holds it and its real name, after every symbolic
// link is followed (also a link whose target does not exist yet). Not the
// file's own inode: a save renames a new file over the old one, so that
// changes with every save. A short hexadecimal text, fit for a file name;
// empty when the folder does not exist.
QString fileIdentityKey(const QString &path);

// One running copy per file, user and machine, and the way a second start
// reaches it. Lock and channel live in a folder private to the user on this
// machine ($XDG_RUNTIME_DIR/velnor, mode 0700), named by the file's
// identity: a symbolic link or another host name reaches the same lock, and
// machines sharing a synced folder never see each other's. The channel is a
// local socket; it takes one request, "show the editor", from the same user
// and nothing else, so no other program can change notes through it.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    // folder: where lock and channel go; empty for the runtime folder.
    // Without a private folder (no runtime folder, or one not the user's
    // alone) the lock goes beside the file, named by the host, and there
    // is no channel.
    explicit TSingleInstance(const QString &file, const QString &folder = QString(), QObject *parent = nullptr);
    ~TSingleInstance() override;

    // False when another copy holds the lock.
    bool tryLock();
    // Opens the channel; only while the lock is held. A socket left by a
    // copy that crashed is replaced.
    bool listen();
    // As the second start: asks the copy holding the lock to show its editor.
    // True once it answered that it did.
    bool askToShow(int timeoutMs = 5000);
    // Closes the channel and gives up the lock, also on the way to _exit.
    void release();

    const QString &lockPath() const { return FLockPath; }
    // Empty when there is no channel.
    const QString &socketPath() const { return FSocketPath; }

    // The one request the channel takes, and its answer.
    static const QByteArray ShowRequest;
    static const QByteArray ShowAnswer;

Q_SIGNALS:
    // A second start asked for the editor.
    void showRequested();

private:
    struct Connection;

    void takeConnections();
    void readRequest(Connection *connection);
    void drop(Connection *connection);

    QString FLockPath;
    QString FSocketPath;
    std::unique_ptr<QLockFile> FLock;
    // A plain socket: the network module and the libraries it pulls in
    // would cost every start a few milliseconds before the first note.
    int FListening = -1;
    QSocketNotifier *FListenNotifier = nullptr;
    std::vector<std::unique_ptr<Connection>> FConnections;
};
