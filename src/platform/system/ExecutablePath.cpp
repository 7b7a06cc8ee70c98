#include "platform/system/ExecutablePath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <vector>

namespace {

QByteArray readProcExe()
{
    std::vector<char> buffer(1024);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0)
            return QByteArray();
        if (static_cast<std::size_t>(length) < buffer.size())
            return QByteArray(buffer.data(), length);
        // readlink truncates silently: grow until the link fits.
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

QString executablePath()
{
    const QByteArray link = readProcExe();
    if (!link.isEmpty()) {
        QString path = QFile::decodeName(link);
        // The kernel marks a replaced or removed binary; its folder still holds the program's files.
        const QString deleted = QStringLiteral(" (deleted)");
        if (path.endsWith(deleted) && !QFileInfo::exists(path))
            path.chop(deleted.size());
        return path;
    }
    // No /proc (a restricted container): Qt's own guess from argv[0].
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QString();
}

QString executableDir()
{
    const QString path = executablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}
