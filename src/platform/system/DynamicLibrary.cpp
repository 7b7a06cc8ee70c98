#include "platform/system/DynamicLibrary.h"

#include "platform/system/ExecutablePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dlfcn.h>
#include <link.h>
#include <sys/auxv.h>

namespace {

LibraryHandle openFile(const QString &path)
{
    LibraryHandle handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        ::dlerror(); // clear the message; the caller only needs the outcome
    return handle;
}

QStringList libraryPathEntries()
{
    // The system loader ignores the variable for privileged programs; so do we.
    if (::getauxval(AT_SECURE) != 0)
        return {};
    const QString value = qEnvironmentVariable("LD_LIBRARY_PATH");
    if (value.isEmpty())
        return {};
    // The system loader splits at colons and semicolons and keeps empty entries (meaning ".").
    return value.split(QRegularExpression(QStringLiteral("[:;]")));
}

// The system's search with the current directory taken out: absolute entries
// of LD_LIBRARY_PATH are tried here; the rest of the path (cache, system
// folders) is left to the system loader only when no relative entry could
// make it pick a file from the current directory.
LibraryHandle openFromSystemPath(const QString &fileName)
{
    bool relativeHit = false;
    for (const QString &entry : libraryPathEntries()) {
        const QString candidate = (entry.isEmpty() ? QStringLiteral(".") : entry) + QLatin1Char('/') + fileName;
        if (!QDir::isAbsolutePath(entry)) {
            relativeHit = relativeHit || QFileInfo(candidate).isFile();
            continue;
        }
        if (QFileInfo(candidate).isFile()) {
            if (LibraryHandle handle = openFile(candidate))
                return handle;
        }
    }
    if (relativeHit)
        return nullptr;

    LibraryHandle handle = openFile(fileName);
    // A relative run path of the executable would still resolve against the
    // current directory; such a library is handed back at once.
    if (handle && !QDir::isAbsolutePath(libraryFilePath(handle))) {
        ::dlclose(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

QString systemLibraryName(const QString &name)
{
    const QString dll = QStringLiteral(".dll");
    if (name.endsWith(dll, Qt::CaseInsensitive))
        return name.chopped(dll.size()) + QStringLiteral(".so");
    return name;
}

LibraryHandle loadLibrary(const QString &name)
{
    const QString fileName = systemLibraryName(name);
    if (fileName.isEmpty() || fileName.contains(QChar(u'\0')))
        return nullptr;

    const QString ownDir = executableDir();
    if (fileName.contains(QLatin1Char('/'))) {
        if (QDir::isAbsolutePath(fileName))
            return openFile(fileName);
        return ownDir.isEmpty() ? nullptr : openFile(ownDir + QLatin1Char('/') + fileName);
    }
    if (!ownDir.isEmpty()) {
        const QString beside = ownDir + QLatin1Char('/') + fileName;
        // Found beside the program means chosen: a broken file there is an
        // error, not a reason to take another one from elsewhere.
        if (QFileInfo(beside).isFile())
            return openFile(beside);
    }
    return openFromSystemPath(fileName);
}

void freeLibrary(LibraryHandle handle)
{
    if (handle)
        ::dlclose(handle);
}

void *libraryFunction(LibraryHandle handle, const QByteArray &name)
{
    if (!handle || name.isEmpty() || name.contains('\0'))
        return nullptr;
    ::dlerror();
    void *address = ::dlsym(handle, name.constData());
    if (!address)
        ::dlerror();
    return address;
}

QString libraryFilePath(LibraryHandle handle)
{
    if (!handle)
        return QString();
    struct link_map *map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) {
        ::dlerror();
        return QString();
    }
    return QFile::decodeName(map->l_name);
}
