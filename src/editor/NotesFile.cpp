#include "editor/NotesFile.h"

#include "platform/system/ExecutablePath.h"

#include <QDir>
#include <QFileInfo>

QString notesFilePathFor(const QString &executableDir)
{
    const QString beside = QDir(executableDir).filePath(QStringLiteral("Notes.nts"));
    // A link counts even when its target is missing: the user put it there,
    // and a save through it reports the error instead of going elsewhere.
    if (const QFileInfo info(beside); info.exists() || info.isSymLink())
        return beside;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is invalid by the base directory rules and is ignored.
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = dataHome + QStringLiteral("/velnor");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Notes.nts");
}

QString notesFilePath()
{
    return notesFilePathFor(executableDir());
}
