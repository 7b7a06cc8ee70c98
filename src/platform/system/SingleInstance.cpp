#include "platform/system/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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
bool sameUser(int fd)
{
    struct ucred peer {
    };
    socklen_t length = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == ::geteuid() || peer.uid == 0;
}

// False when the path does not fit a socket address.
bool socketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray native = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    return true;
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd entry {fd, events, 0};
        const int result = ::poll(&entry, 1, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : FFd(fd)
    {
    }
    ~Descriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return FFd; }

private:
    int FFd;
};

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

struct TSingleInstance::Connection
{
    explicit Connection(int descriptor)
        : fd(descriptor)
        , notifier(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read))
        , timeout(std::make_unique<QTimer>())
    {
        timeout->setSingleShot(true);
    }
    ~Connection()
    {
        // The notifier goes before its descriptor.
        notifier.reset();
        ::close(fd);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    int fd;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> timeout;
    QByteArray received;
};

bool TSingleInstance::listen()
{
    if (FSocketPath.isEmpty() || !FLock->isLocked())
        return false;
    if (FListening >= 0)
        return true;
    sockaddr_un address;
    if (!socketAddress(FSocketPath, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // The lock is ours, so a socket already there belongs to a copy that is
    // gone. The folder is the user's alone, so the socket is too.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    FListening = fd;
    FListenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(FListenNotifier, &QSocketNotifier::activated, this, [this] { takeConnections(); });
    return true;
}

void TSingleInstance::takeConnections()
{
    for (;;) {
        const int fd = ::accept4(FListening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!sameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>(fd);
        Connection *c = connection.get();
        connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, c] { readRequest(c); });
        connect(c->timeout.get(), &QTimer::timeout, this, [this, c] { drop(c); });
        c->timeout->start(kRequestTimeoutMs);
        FConnections.push_back(std::move(connection));
        readRequest(c);
    }
}

void TSingleInstance::readRequest(Connection *connection)
{
    char buffer[256];
    for (;;) {
        const ssize_t length = ::recv(connection->fd, buffer, sizeof buffer, 0);
        if (length > 0) {
            connection->received.append(buffer, length);
            // Exactly the request, or the connection goes: nothing else is understood.
            if (connection->received.size() > ShowRequest.size() || !ShowRequest.startsWith(connection->received)) {
                drop(connection);
                return;
            }
            continue;
        }
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Closed, or failed, before the request was complete.
        if (connection->received != ShowRequest) {
            drop(connection);
            return;
        }
        break;
    }
    if (connection->received != ShowRequest)
        return;
    // Answered first: what the editor does next may open a box and wait.
    ::send(connection->fd, ShowAnswer.constData(), static_cast<size_t>(ShowAnswer.size()), MSG_NOSIGNAL);
    drop(connection);
    Q_EMIT showRequested();
}

void TSingleInstance::drop(Connection *connection)
{
    const auto found = std::find_if(FConnections.begin(), FConnections.end(),
                                    [connection](const auto &c) { return c.get() == connection; });
    if (found == FConnections.end())
        return;
    const std::unique_ptr<Connection> gone = std::move(*found);
    FConnections.erase(found);
    // This may run inside the notifier's or the timer's own signal.
    gone->notifier->setEnabled(false);
    gone->notifier.release()->deleteLater();
    gone->timeout->stop();
    gone->timeout.release()->deleteLater();
}

bool TSingleInstance::askToShow(int timeoutMs)
{
    if (FSocketPath.isEmpty())
        return false;
    sockaddr_un address;
    if (!socketAddress(FSocketPath, address))
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    const QDeadlineTimer connectDeadline(std::min(timeoutMs, kConnectRetryMs));
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return false;
    while (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EINTR && errno != ENOENT && errno != ECONNREFUSED && errno != EAGAIN)
            return false;
        if (connectDeadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    // A few bytes into an empty socket: the send does not block.
    if (::send(socket.get(), ShowRequest.constData(), static_cast<size_t>(ShowRequest.size()), MSG_NOSIGNAL)
        != ShowRequest.size())
        return false;
    QByteArray answer;
    while (answer.size() < ShowAnswer.size()) {
        if (!waitFor(socket.get(), POLLIN, deadline))
            return false;
        char buffer[16];
        const ssize_t length = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        answer.append(buffer, length);
    }
    return answer == ShowAnswer;
}

void TSingleInstance::release()
{
    FConnections.clear();
    if (FListening >= 0) {
        delete FListenNotifier;
        FListenNotifier = nullptr;
        ::close(FListening);
        FListening = -1;
        ::unlink(QFile::encodeName(FSocketPath).constData());
    }
    if (FLock)
        FLock->unlock();
}
