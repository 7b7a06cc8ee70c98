#include "store/NotesStore.h"

#include "platform/text/Exceptions.h"
#include "platform/text/StringList.h"
#include "store/NotesBin.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <utility>

namespace
{

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray readIfThere(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The real file behind links, so a notes file reached two ways has one state.
QString identityPath(const QString &notesFile)
{
    const QFileInfo info(notesFile);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

} // namespace

FileStamp FileStamp::of(const QString &file)
{
    struct stat st {
    };
    FileStamp stamp;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    return stamp;
}

QStringList notesLines(const QByteArray &bytes, QList<qsizetype> *nulLines)
{
    TStringList lines;
    lines.SetText(decodeTextFile(bytes));
    // A NUL in the file is damage: read as the blank it is written as, so
    // that no line after it is lost.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).contains(QChar(u'\0')))
            continue;
        lines[i].replace(QChar(u'\0'), QLatin1Char(' '));
        if (nulLines)
            nulLines->append(i + 1);
    }
    return lines;
}

QString stateHome()
{
    const QString home = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is invalid by the base directory rules and is ignored.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return QDir::homePath() + QStringLiteral("/.local/state");
    return home;
}

TNotesStore::TNotesStore(const QString &notesFile)
    : FNotesFile(notesFile)
{
    const QString identity = identityPath(notesFile);
    const QString key
        = QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    FStateFolder = stateHome() + QStringLiteral("/velnor/") + key;
}

QString TNotesStore::stateFile(const QString &name) const
{
    return FStateFolder + QLatin1Char('/') + name;
}

QByteArray TNotesStore::read()
{
    const FileStamp before = FileStamp::of(FNotesFile);
    QByteArray bytes = readFileBytes(FNotesFile);
    FKnownStamp = before;
    return bytes;
}

void TNotesStore::startWith(const QByteArray &bytes, bool existed)
{
    FStartBytes = bytes;
    FStartExisted = existed;
    FLastWritten = bytes;
    const QByteArray stored = readIfThere(stateFile(QStringLiteral("base.nts")));
    const bool storedExists = QFileInfo::exists(stateFile(QStringLiteral("base.nts")));
    const QByteArray ownWrite = readIfThere(stateFile(QStringLiteral("written.sha256"))).trimmed();
    if (storedExists && !ownWrite.isEmpty() && ownWrite == digest(bytes)) {
        // Our own last write: the other machines may not have it yet, so the
        // last version read from outside stays the base.
        FBaseBytes = stored;
        FPersistedBase = stored;
    } else {
        FBaseBytes = bytes;
        if (storedExists)
            FPersistedBase = stored;
    }
    FBaseLines = notesLines(FBaseBytes);
}

void TNotesStore::setBase(const QByteArray &bytes)
{
    FBaseBytes = bytes;
    FBaseLines = notesLines(bytes);
}

void TNotesStore::persistBase()
{
    // Only what a later start needs: the base as it differs from what is on
    // disk, and which bytes were our own.
    QDir().mkpath(FStateFolder);
    if (!FPersistedBase || *FPersistedBase != FBaseBytes) {
        writeFileAtomically(stateFile(QStringLiteral("base.nts")), FBaseBytes);
        FPersistedBase = FBaseBytes;
    }
    writeFileAtomically(stateFile(QStringLiteral("written.sha256")), digest(FLastWritten) + '\n');
    const QString path = stateFile(QStringLiteral("notes-file"));
    const QByteArray name = FNotesFile.toUtf8() + '\n';
    if (readIfThere(path) != name)
        writeFileAtomically(path, name);
}

void TNotesStore::write(const QString &target, const QByteArray &bytes)
{
    const bool toNotesFile = target == FNotesFile;
    if (toNotesFile && !FBackupDone && FStartExisted && bytes != FStartBytes) {
        // Yesterday's file stays at hand until the first save of the next run.
        try {
            writeFileAtomically(FNotesFile + QStringLiteral(".bak"), FStartBytes);
        } catch (const Exception &) {
            // A missing backup never stops the notes themselves being saved.
        }
        FBackupDone = true;
    }
    if (toNotesFile) {
        try {
            TNotesHistory(historyFolderFor(FNotesFile)).keepDay(FNotesFile, QDate::currentDate());
        } catch (const Exception &error) {
            if (!FHistoryFailed)
                FHistoryError = error.message();
            FHistoryFailed = true;
        }
    }
    writeFileAtomically(target, bytes);
    if (!toNotesFile)
        return;
    FLastWritten = bytes;
    FWrittenThisRun = true;
    FKnownStamp = FileStamp::of(FNotesFile);
    try {
        persistBase();
    } catch (const Exception &) {
        // Without it the next start takes the file as the base: merges still
        // work, only an edit racing with this one may look like a revert.
    }
}

QString TNotesStore::takeHistoryError()
{
    return std::exchange(FHistoryError, QString());
}

QString TNotesStore::keepOutsideVersion(const QByteArray &bytes) const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = FNotesFile + QStringLiteral(".konflikt-") + stamp;
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo(copy).isSymLink(); ++n)
        copy = FNotesFile + QStringLiteral(".konflikt-") + stamp + QLatin1Char('-') + QString::number(n);
    writeFileAtomically(copy, bytes);
    return copy;
}

bool TNotesStore::isSyncConflictName(const QString &notesFileName, const QString &candidate)
{
    const QFileInfo notes(notesFileName);
    const QString stem = notes.completeBaseName();
    const QString suffix = notes.suffix().isEmpty() ? QString() : QLatin1Char('.') + notes.suffix();
    if (candidate == notesFileName || !candidate.startsWith(stem) || !candidate.endsWith(suffix))
        return false;
    const QString middle = candidate.mid(stem.size(), candidate.size() - stem.size() - suffix.size());
    if (middle.isEmpty()
        || !(middle.startsWith(QLatin1Char('.')) || middle.startsWith(QLatin1Char(' '))
            || middle.startsWith(QLatin1Char('_'))))
        return false;
    return middle.contains(QLatin1String("conflict"), Qt::CaseInsensitive)
        || middle.contains(QLatin1String("SFConflict"));
}

QStringList TNotesStore::syncConflictFiles() const
{
    const QFileInfo notes(FNotesFile);
    QStringList found;
    const auto entries = notes.absoluteDir().entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (isSyncConflictName(notes.fileName(), entry.fileName()))
            found.append(entry.absoluteFilePath());
    return found;
}

QString TNotesStore::moveIntoState(const QString &file) const
{
    const QString folder = stateFile(QStringLiteral("merged-conflicts"));
    QDir().mkpath(folder);
    const QString name = QFileInfo(file).fileName();
    QString target = folder + QLatin1Char('/') + name;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder + QLatin1Char('/') + QString::number(n) + QLatin1Char('-') + name;
    if (QFile::rename(file, target))
        return target;
    // Another file system: copied first, so the file is never only half anywhere.
    if (QFile::copy(file, target) && QFile::remove(file))
        return target;
    return QString();
}

void TNotesStore::leaveStartNotice(const QString &text) const
{
    QDir().mkpath(FStateFolder);
    const QString path = stateFile(QStringLiteral("start-notice.txt"));
    QByteArray notice = readIfThere(path);
    if (!notice.isEmpty())
        notice += "\r\n\r\n";
    writeFileAtomically(path, notice + text.toUtf8());
}

QString TNotesStore::takeStartNotice() const
{
    const QString path = stateFile(QStringLiteral("start-notice.txt"));
    if (!QFileInfo::exists(path))
        return QString();
    const QString text = QString::fromUtf8(readIfThere(path));
    QFile::remove(path);
    return text;
}
