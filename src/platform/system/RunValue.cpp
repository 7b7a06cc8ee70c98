/*
 * Stores the autostart command as an XDG autostart desktop entry. A write composes the entry with
 * the value quoted by execLineFor, replaces the file atomically and then removes the entry under
 * the old name. A read tries the current path, then the old one, and returns the single argument
 * that parseExecLine finds in the Exec line. execValue looks only at the Desktop Entry group and
 * treats an entry switched off by Hidden or X-GNOME-Autostart-enabled as absent. Quoting works in
 * two layers: shell-like quotes with backslash escapes for quote, backtick, dollar and backslash,
 * plus doubled percent signs, all wrapped in the desktop entry string escapes.
 */
#include "platform/system/RunValue.h"

#include "platform/text/Exceptions.h"
#include "platform/text/StringList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as unset, as the XDG base directory rules require.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Escapes of a desktop entry string value.
QString escapeString(const QString &value)
{
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Undoes escapeString and also reads the s escape as a space; an unknown escape and a trailing
// lone backslash are kept as written, backslash included.
QString unescapeString(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        switch (n.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += QLatin1Char('\\'); out += n;
        }
    }
    return out;
}

// Desktop entries spell booleans "true" and "false"; GLib also reads 1 and 0.
bool isTrue(const QString &value)
{
    return value == QLatin1String("true") || value == QLatin1String("1");
}

bool isFalse(const QString &value)
{
    return value == QLatin1String("false") || value == QLatin1String("0");
}

QString execValue(const QString &fileName, bool &ok)
{
    ok = false;
    QFile file(fileName);
    // Reads at most 1 MiB; invalid UTF-8 or a NUL character make the file count as no entry.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(1 << 20);
    auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError() || text.contains(QChar(0)))
        return {};
    bool inMainGroup = false;
    bool hasExec = false;
    bool disabled = false;
    QString exec;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header switches the scope, so keys in any other group, such as an action
            // group's Exec, are ignored.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Only the first Exec in the group counts, while Hidden and X-GNOME-Autostart-enabled
        // disable the entry wherever they appear in it.
        if (key == QLatin1String("Exec") && !hasExec) {
            hasExec = true;
            exec = unescapeString(value);
        } else if (key == QLatin1String("Hidden") && isTrue(value)) {
            disabled = true;
        } else if (key == QLatin1String("X-GNOME-Autostart-enabled") && isFalse(value)) {
            disabled = true;
        }
    }
    // A desktop that switched the entry off starts nothing: it is no entry.
    ok = hasExec && !disabled;
    return ok ? exec : QString();
}

} // namespace

QString autostartEntryPath()
{
    return configHome() + QStringLiteral("/autostart/" VELNOR_APP_ID ".desktop");
}

QString legacyAutostartEntryPath(const QString &name)
{
    return configHome() + QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

QString execLineFor(const QString &path)
{
    // For /opt/a$b the quoted form is "/opt/a\$b", and escapeString then doubles the backslash, so
    // the file holds "/opt/a\\$b"; a percent sign, as in 50%, is written as 50%%.
    QString quoted = QStringLiteral("\"");
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return escapeString(quoted);
}

// Works on the value after the desktop entry unescaping. Outside quotes, spaces and tabs separate
// arguments and %% becomes %. Inside quotes, a backslash before a quote, backtick, dollar or
// backslash yields that character, and any other backslash stays. For example a "b c" d gives a,
// then b c, then d. A quote left open makes the parse fail.
bool parseExecLine(const QString &exec, QStringList &arguments)
{
    arguments.clear();
    QString current;
    // inArgument lets a pair of empty quotes count as one empty argument and joins quoted and
    // unquoted pieces, so a"b" gives ab.
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char('"')) {
            inArgument = true;
            for (++i;; ++i) {
                if (i >= exec.size())
                    return false;
                QChar q = exec.at(i);
                if (q == QLatin1Char('"'))
                    break;
                if (q == QLatin1Char('\\') && i + 1 < exec.size()) {
                    const QChar n = exec.at(i + 1);
                    if (n == QLatin1Char('"') || n == QLatin1Char('`') || n == QLatin1Char('$')
                        || n == QLatin1Char('\\')) {
                        q = n;
                        ++i;
                    }
                }
                // Inside quotes, a doubled percent sign also collapses to one.
                if (q == QLatin1Char('%') && i + 1 < exec.size() && exec.at(i + 1) == QLatin1Char('%'))
                    ++i;
                current += q;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            if (c == QLatin1Char('%') && i + 1 < exec.size() && exec.at(i + 1) == QLatin1Char('%'))
                ++i;
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return true;
}

QString ReadRunValue(const QString &name, const QString &defaultValue)
{
    bool ok = false;
    QString exec = execValue(autostartEntryPath(), ok);
    if (!ok)
        exec = execValue(legacyAutostartEntryPath(name), ok);
    if (!ok)
        return defaultValue;
    QStringList arguments;
    // With several arguments or broken quoting, the raw Exec text comes back rather than a guess
    // at the program.
    if (parseExecLine(exec, arguments) && arguments.size() == 1)
        return arguments.front();
    return exec;
}

void WriteRunValue(const QString &name, const QString &value)
{
    const QString fileName = autostartEntryPath();
    // Both failures go through raiseRegistryWriteError, which leaves the function before the
    // legacy entry is removed, so that entry survives a failed write.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        raiseRegistryWriteError(name);
    // Only the name needs escaping here; the Exec value already carries both escape layers from
    // execLineFor.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Version=1.0\n"
                                         "Name=%1\n"
                                         "Comment=Notizzettel auf dem Desktop\n"
                                         "Exec=%2\n"
                                         "Icon=" VELNOR_APP_ID "\n"
                                         "Terminal=false\n"
                                         "NoDisplay=false\n"
                                         "X-GNOME-Autostart-enabled=true\n"
                                         "X-KDE-autostart-after=panel\n")
                              .arg(escapeString(name), execLineFor(value));
    try {
        writeFileAtomically(fileName, entry.toUtf8());
    } catch (const Exception &) {
        raiseRegistryWriteError(name);
    }
    // Two entries would start two copies at log-on, one of them stopped by the lock.
    if (legacyAutostartEntryPath(name) != fileName)
        QFile::remove(legacyAutostartEntryPath(name));
}

void DeleteRunValue(const QString &name)
{
    // Both removals run whether or not the files exist; QFile::remove returns false for a missing
    // file, and that result is ignored.
    QFile::remove(autostartEntryPath());
    QFile::remove(legacyAutostartEntryPath(name));
}

// Only a to z are folded, by subtracting 32 to reach A to Z, so other letters such as ä must match
// exactly; strings of different length are never equal.
bool sameIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}
