#include "platform/text/StringList.h"

#include "platform/text/Exceptions.h"
#include "platform/text/TextCodec.h"

#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString decodeTextFile(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // Only the first mark is the file's; a U+FEFF the text begins with
        // stays (QString::fromUtf8 would drop it as a second mark).
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        text = utf8(QByteArrayView(bytes).sliced(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.at(0) == '\xFF';
        const qsizetype units = (bytes.size() - 2) / 2;
        text.resize(units);
        for (qsizetype i = 0; i < units; ++i) {
            const auto a = static_cast<unsigned char>(bytes[2 + 2 * i]);
            const auto b = static_cast<unsigned char>(bytes[3 + 2 * i]);
            text[i] = QChar(static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b)));
        }
    } else {
        text = decodeWindows1252(bytes);
    }
    // A NUL stays in its line: cutting the text there would drop every line after it.
    return text;
}

namespace {
// Bytes the reader takes for a byte-order mark.
bool startsLikeMark(const QByteArray &bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

bool hasLoneSurrogate(const QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

QByteArray encodeUtf16Le(const QString &text)
{
    QByteArray bytes("\xFF\xFE");
    bytes.reserve(2 + 2 * text.size());
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}
} // namespace

QByteArray encodeTextFile(const QString &text)
{
    // Whatever is written must read back as the same text. Windows-1252 text
    // that begins like a byte-order mark ("ÿþ", "ï»¿") would be read as
    // UTF-16 or UTF-8; UTF-8 cannot carry a lone surrogate (read from a
    // UTF-16 file), so such a text stays UTF-16.
    QByteArray bytes;
    if (encodeWindows1252(text, bytes) && !startsLikeMark(bytes))
        return bytes;
    if (hasLoneSurrogate(text))
        return encodeUtf16Le(text);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void TStringList::SetText(const QString &text)
{
    clear();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        append(text.mid(start));
}

namespace {
QString joinLines(const QStringList &lines)
{
    QString text;
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    text.reserve(total);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}
} // namespace

QString TStringList::Text() const
{
    return joinLines(*this);
}

QByteArray encodeLines(const QStringList &lines)
{
    return encodeTextFile(joinLines(lines));
}

QByteArray readFileBytes(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        raiseOpenError(fileName, systemErrorText(errno));
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int saved = errno;
            ::close(fd);
            raiseOpenError(fileName, systemErrorText(saved));
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

void TStringList::LoadFromFile(const QString &fileName)
{
    SetText(decodeTextFile(readFileBytes(fileName)));
}

void writeFileAtomically(const QString &fileName, const QByteArray &bytes)
{
    // Write through a link to its target, so a linked notes file stays linked.
    QString target = fileName;
    const QFileInfo info(fileName);
    if (info.isSymLink())
        target = info.symLinkTarget();
    const QFileInfo targetInfo(target);
    const QString dir = targetInfo.absolutePath();
    // A marked name: the clean-up after a killed save can tell it from the user's own hidden files.
    QByteArray tmpl = QFile::encodeName(dir + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".velnor-XXXXXX"));

    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        raiseCreateError(fileName, systemErrorText(errno));
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(tmpl.constData());
        raiseCreateError(fileName, systemErrorText(error));
    };
    struct stat old {};
    const QByteArray targetPath = QFile::encodeName(target);
    if (::stat(targetPath.constData(), &old) == 0) {
        (void)::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        written += n;
    }
    if (::fsync(fd) != 0)
        fail(errno);
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(tmpl.constData());
        raiseCreateError(fileName, systemErrorText(saved));
    }
    if (::rename(tmpl.constData(), targetPath.constData()) != 0) {
        const int saved = errno;
        ::unlink(tmpl.constData());
        raiseCreateError(fileName, systemErrorText(saved));
    }
    // Make the rename itself survive a power failure.
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

void TStringList::SaveToFile(const QString &fileName) const
{
    writeFileAtomically(fileName, encodeLines(*this));
}

QStringList leftoverSaveFiles(const QString &fileName, qint64 minimumAgeSeconds)
{
    QString target = fileName;
    const QFileInfo info(fileName);
    if (info.isSymLink())
        target = info.symLinkTarget();
    const QFileInfo targetInfo(target);
    // The names writeFileAtomically gives its temporary files (marked, with
    // mkstemp's six letters and digits), for the file itself and for the
    // files written beside it under its name (backup, notes saved aside,
    // conflict copies). A user's own hidden file never has such a name.
    const QRegularExpression ours(
        QStringLiteral("^\\.%1(\\.(bak|neu[0-9]*|konflikt-[0-9-]+))?\\.velnor-[A-Za-z0-9]{6}$")
                                      .arg(QRegularExpression::escape(targetInfo.fileName())));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minimumAgeSeconds);
    QStringList found;
    const QDir dir = targetInfo.absoluteDir();
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (ours.match(entry.fileName()).hasMatch() && entry.ownerId() == ::getuid()
            && entry.lastModified().toUTC() < before)
            found.append(entry.absoluteFilePath());
    }
    return found;
}

void removeLeftoverSaveFiles(const QString &fileName, qint64 minimumAgeSeconds)
{
    for (const QString &file : leftoverSaveFiles(fileName, minimumAgeSeconds))
        QFile::remove(file);
}
