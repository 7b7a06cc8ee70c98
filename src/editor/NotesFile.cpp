#include "editor/NotesFile.h"

#include "platform/ExecutablePath.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

QString notesFilePathFor(const QString &executableDir)
{
    if (::access(QFile::encodeName(executableDir).constData(), W_OK) == 0)
        return QDir(executableDir).filePath(QStringLiteral("Notes.nts"));
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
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
