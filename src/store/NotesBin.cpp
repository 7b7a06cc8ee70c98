/*
 * Keeps two per-machine safety nets beside a notes file. TNotesBin stores removed notes as their
 * note lines, each with a TAB-led ENTFERNT= stamp appended. Every change reads the whole bin,
 * edits the list of lines and writes it back with writeFileAtomically; add also trims by age and
 * count in the same write. TNotesHistory keeps one copy of the notes file per day, made by the
 * first keepDay call of that day, preferably as a hard link, and deletes day copies older than
 * KeepDays. binFileFor and historyFolderFor derive both places from the notes file's folder and a
 * cleaned host name.
 */
#include "store/NotesBin.h"

#include "platform/text/Exceptions.h"
#include "platform/text/StringList.h"
#include "store/NotesStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>

#include <unistd.h>

namespace
{

// Starts with a TAB, so the stamp is one more field of the note line; parse looks for its last
// occurrence, the one entryLine appended.
const QString kRemovedKey = QStringLiteral("\tENTFERNT=");
// Seconds and no time zone; parse must read back exactly this format.
const QString kStampFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString machineName()
{
    // Characters other than letters, digits, '-' and '.' become '_', so the name fits into a file
    // name. An empty host name gives "host".
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    return host.isEmpty() ? QStringLiteral("host") : host;
}

QString besideNotes(const QString &notesFile, const QString &name)
{
    return QFileInfo(notesFile).absolutePath() + QLatin1Char('/') + name;
}

} // namespace

TNotesBin::TNotesBin(const QString &file)
    : FFile(file)
{
}

QString TNotesBin::entryLine(const QString &noteLine, const QDateTime &removed)
{
    return noteLine + kRemovedKey + removed.toString(kStampFormat);
}

TNotesBin::Entry TNotesBin::parse(const QString &raw)
{
    Entry entry;
    entry.raw = raw;
    const qsizetype at = raw.lastIndexOf(kRemovedKey);
    if (at < 0)
        return entry;
    // A stamp that does not parse leaves noteLine empty and removed invalid, so the line counts as
    // unreadable and is kept as it is.
    const QDateTime removed = QDateTime::fromString(raw.mid(at + kRemovedKey.size()), kStampFormat);
    if (!removed.isValid())
        return entry;
    entry.noteLine = raw.left(at);
    entry.removed = removed;
    return entry;
}

QStringList TNotesBin::lines() const
{
    if (!QFileInfo::exists(FFile))
        return {};
    QStringList all = notesLines(readFileBytes(FFile));
    // Empty lines never become entries and are not written back.
    all.removeAll(QString());
    return all;
}

void TNotesBin::write(const QStringList &lines) const
{
    writeFileAtomically(FFile, encodeLines(lines));
}

QList<TNotesBin::Entry> TNotesBin::entries() const
{
    QList<Entry> all;
    for (const QString &raw : lines())
        all.append(parse(raw));
    return all;
}

QStringList TNotesBin::trimmed(const QStringList &lines, const QDateTime &now)
{
    // The newest KeepCount removal times; an entry at least as new stays.
    QList<QDateTime> times;
    for (const QString &raw : lines)
        if (const Entry e = parse(raw); e.removed.isValid())
            times.append(e.removed);
    std::sort(times.begin(), times.end(), std::greater<>());
    // Example: with 301 stamps, newest first, newestKept is the 300th, and the oldest survives
    // only if it is young. With 300 or fewer stamps, newestKept is invalid and every line is kept.
    const QDateTime newestKept = times.size() > KeepCount ? times.at(KeepCount - 1) : QDateTime();
    const QDateTime young = now.addDays(-KeepDays);
    QStringList kept;
    for (const QString &raw : lines) {
        const Entry e = parse(raw);
        // Entries with a stamp equal to newestKept all stay, so ties can leave more than
        // KeepCount.
        if (!e.removed.isValid() || e.removed >= young || !newestKept.isValid() || e.removed >= newestKept)
            kept.append(raw);
    }
    return kept;
}

void TNotesBin::add(const QString &noteLine, const QDateTime &removed)
{
    QStringList all = lines();
    all.append(entryLine(noteLine, removed));
    // The removal moment serves as now, so the age limit is counted from this removal.
    write(trimmed(all, removed));
}

void TNotesBin::remove(const QString &raw)
{
    QStringList all = lines();
    // Only the first equal line goes; when no line matches, nothing is written.
    if (all.removeOne(raw))
        write(all);
}

TNotesHistory::TNotesHistory(const QString &folder)
    : FFolder(folder)
{
}

QString TNotesHistory::fileOf(const QDate &day) const
{
    return FFolder + QStringLiteral("/Notes-") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".nts");
}

bool TNotesHistory::hasDay(const QDate &day) const
{
    return QFileInfo::exists(fileOf(day));
}

QList<QDate> TNotesHistory::days() const
{
    // Only names of exactly this pattern with a valid date count; other files in the folder are
    // ignored.
    static const QRegularExpression name(QStringLiteral("^Notes-(\\d{4}-\\d{2}-\\d{2})\\.nts$"));
    QList<QDate> all;
    for (const QString &file : QDir(FFolder).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch())
            continue;
        const QDate day = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            all.append(day);
    }
    std::sort(all.begin(), all.end(), std::greater<>());
    return all;
}

void TNotesHistory::keepDay(const QString &notesFile, const QDate &day) const
{
    // A day that already has a copy is never overwritten, so the copy stays what the first call
    // saw; a missing notes file leaves nothing to keep.
    if (hasDay(day) || !QFileInfo::exists(notesFile))
        return;
    if (!QDir().mkpath(FFolder))
        raiseCreateError(fileOf(day), QStringLiteral("Der Ordner kann nicht angelegt werden."));
    // The file about to be replaced is kept by a second name: no copy, no
    // wait. A save replaces the notes file by renaming, so this one stays
    // as it is. Another file system needs a copy.
    const QString target = QFileInfo(notesFile).isSymLink() ? QFileInfo(notesFile).symLinkTarget() : notesFile;
    // Any failure of link, whatever its cause, falls back to copying the bytes.
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(fileOf(day)).constData()) != 0)
        writeFileAtomically(fileOf(day), readFileBytes(notesFile));
    // Pruning runs only after a new day was kept: for day D, copies dated before D minus KeepDays
    // go, and a failed QFile::remove is ignored.
    for (const QDate &old : days())
        if (old < day.addDays(-KeepDays))
            QFile::remove(fileOf(old));
}

QString binFileFor(const QString &notesFile)
{
    // Example: /x/Notes.nts on host "pc 1" gives /x/Entfernt-pc_1.nts.
    return besideNotes(notesFile, QStringLiteral("Entfernt-") + machineName() + QStringLiteral(".nts"));
}

QString historyFolderFor(const QString &notesFile)
{
    return besideNotes(notesFile, QStringLiteral("Verlauf-") + machineName());
}
