#pragma once

#include "support/Printers.h"

#include "support/TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <ostream>

namespace test {

// The language libraries built beside the tests: one with "GetResStr", one without.
inline QString textsLibrary()
{
    return QStringLiteral(VELNOR_TEST_TEXTS_LIBRARY);
}

inline QString noTextsLibrary()
{
    return QStringLiteral(VELNOR_TEST_NOTEXTS_LIBRARY);
}

inline QString loaderProbe()
{
    return QStringLiteral(VELNOR_TEST_LOADER_PROBE);
}

// Whether the file is loaded in this process right now.
inline bool isLibraryLoaded(const QString &path)
{
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

// A copy of a library under another name, in a folder of its own.
inline QString copyLibrary(const TempDir &dir, const QString &source, const QString &name)
{
    const QString target = dir.file(name);
    QFile::remove(target);
    QFile::copy(source, target);
    return target;
}

// Collects the "+name" / "-name" lines the test libraries write when they
// are loaded and unloaded, while it exists.
class LibraryLog
{
public:
    LibraryLog() { qputenv("VELNOR_TEST_LIBRARY_LOG", QFile::encodeName(FDir.file(QStringLiteral("log")))); }
    ~LibraryLog() { qunsetenv("VELNOR_TEST_LIBRARY_LOG"); }
    LibraryLog(const LibraryLog &) = delete;
    LibraryLog &operator=(const LibraryLog &) = delete;

    QStringList lines() const
    {
        return QString::fromUtf8(FDir.read(QStringLiteral("log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    TempDir FDir;
};

} // namespace test

