#include "editor/NotesFile.h"

#include "platform/ExecutablePath.h"

#include <QDir>
#include <QFileInfo>

QString notesFilePathFor(const QString &executableDir)
{
    const QString beside = QDir(executableDir).filePath(QStringLiteral("Notes.nts"));
    if (QFileInfo::exists(beside))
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
