/*
 * Wraps a QTemporaryDir, which is removed together with the object, and resolves fixture names
 * inside it. write creates any missing parent folders, and neither write nor read reports failure:
 * write still returns the full path, and read returns an empty array.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace test {

// A temporary folder with small helpers to write and read fixture files.
class TempDir
{
public:
    QString path() const { return FDir.path(); }
    QString file(const QString &name) const { return FDir.filePath(name); }

    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString full = file(name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return full;
    }

    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir FDir;
};

} // namespace test
