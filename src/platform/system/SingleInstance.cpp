#include "platform/system/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;
// A request that is not complete by then is dropped.
constexpr int kRequestTimeoutMs = 5000;
// Between a copy's lock and its channel lie a few instructions; a second
// start in that moment waits this long for the channel.
constexpr int kConnectRetryMs = 1000;

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// The path with the links of its last component followed; the folder part
// is resolved by realpath afterwards.
QByteArray followLinks(QByteArray path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {
        };
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length <= 0)
            return path;
        target.truncate(length);
        path = target.startsWith('/') ? target : parentOf(path) + '/' + target;
    }
    return path;
}

QString hostLockSuffix()
{
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    }
    return QStringLiteral(".") + (host.isEmpty() ? QStringLiteral("host") : host) + QStringLiteral(".lock");
}

// base/velnor, made and kept the user's alone; empty when it cannot be.
QString privateFolder(const QString &base)
{
    if (base.isEmpty())
        return {};
    const QString folder = base + QStringLiteral("/velnor");
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700);
    struct stat info {
    };
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return {};
    return folder;
}

// The peer of a local socket runs as this user (root passes: it can read
// the folder anyway).
bool sameUser(const QLocalSocket &socket)
{
    struct ucred peer {
    };
    socklen_t length = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == ::geteuid() || peer.uid == 0;
}

} // namespace

const QByteArray TSingleInstance::ShowRequest = QByteArrayLiteral("velnor show editor\n");
const QByteArray TSingleInstance::ShowAnswer = QByteArrayLiteral("shown\n");

QString fileIdentityKey(const QString &path)
{
    const QByteArray real = followLinks(QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(path))));
    const QByteArray name = real.mid(real.lastIndexOf('/') + 1);
    char *folder = ::realpath(parentOf(real).constData(), nullptr);
    if (!folder)
        return {};
    struct stat info {
    };
    const bool found = ::stat(folder, &info) == 0;
    std::free(folder);
    if (!found)
        return {};
    const QByteArray identity = QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':'
        + QByteArray::number(static_cast<qulonglong>(info.st_ino)) + ':' + name;
    // Short enough for a socket path, which may hold 107 bytes.
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(24));
}

TSingleInstance::TSingleInstance(const QString &file, const QString &folder, QObject *parent)
    : QObject(parent)
{
    const QString key = fileIdentityKey(file);
    const QString base = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : folder;
    const QString own = key.isEmpty() ? QString() : privateFolder(base);
    if (own.isEmpty()) {
        // A lock per machine beside the file: another machine's lock on a
        // shared folder must never keep this one from starting.
        FLockPath = file + hostLockSuffix();
    } else {
        FLockPath = own + QStringLiteral("/") + key + QStringLiteral(".lock");
        FSocketPath = own + QStringLiteral("/") + key + QStringLiteral(".socket");
    }
    FLock = std::make_unique<QLockFile>(FLockPath);
    // Only a lock whose process is gone is stale, however old it is.
    FLock->setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance()
{
    release();
}

bool TSingleInstance::tryLock()
{
    return FLock->tryLock(0);
}

bool TSingleInstance::listen()
{
    if (FSocketPath.isEmpty() || !FLock->isLocked())
        return false;
    if (!FServer) {
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, [this] { takeConnections(); });
    }
    // The lock is ours, so a socket already there belongs to a copy that is gone.
    QLocalServer::removeServer(FSocketPath);
    return FServer->listen(FSocketPath);
}

void TSingleInstance::takeConnections()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        readRequest(socket);
    }
}

void TSingleInstance::readRequest(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < ShowRequest.size())
        return;
    // Exactly the request, or the connection goes: nothing else is understood.
    const QByteArray request = socket->read(ShowRequest.size());
    if (request != ShowRequest || socket->bytesAvailable() > 0) {
        socket->abort();
        return;
    }
    // Answered first: what the editor does next may open a box and wait.
    socket->write(ShowAnswer);
    socket->disconnectFromServer();
    Q_EMIT showRequested();
}

bool TSingleInstance::askToShow(int timeoutMs)
{
    if (FSocketPath.isEmpty())
        return false;
    QDeadlineTimer deadline(timeoutMs);
    QDeadlineTimer connectDeadline(std::min(timeoutMs, kConnectRetryMs));
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(FSocketPath);
        if (socket.waitForConnected(static_cast<int>(connectDeadline.remainingTime())))
            break;
        if (connectDeadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(ShowRequest);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return false;
    QByteArray answer;
    while (answer.size() < ShowAnswer.size() && !deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0
            && !socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
        answer += socket.read(ShowAnswer.size() - answer.size());
    }
    return answer == ShowAnswer;
}

void TSingleInstance::release()
{
    if (FServer)
        FServer->close();
    if (FLock)
        FLock->unlock();
}
