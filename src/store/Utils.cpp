/*
 * Provides small text and file-name helpers, yes/no prompts and a contrast colour for cell text.
 * The cleaning helpers never reject input: they drop what they cannot read and fall back to "0",
 * so HexTextToInt can parse any cell prefix. SplitText and the callers of PosFrom work in 1-based
 * positions, where 0 means not found and ends their loops. The line-break converters and most of
 * ReplaceAllText build their result in a single pass, so notes of megabytes stay fast.
 */
#include "store/Utils.h"

#include "platform/widgets/MessageBox.h"

#include <vector>

namespace {
QString trimControls(const QString &text)
{
    // Strips every code unit up to 32 (space and the control characters) from both ends; an
    // all-blank text gives an empty string.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 32)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

int ask(QWidget *owner, const QString &message, MsgButtons buttons)
{
    // Shows the prompt with the application title and no icon; the button pressed comes back as
    // the int value of what showMessage returns.
    MessageRequest request;
    request.caption = applicationTitle();
    request.text = message;
    request.buttons = buttons;
    request.icon = MsgIcon::None;
    return static_cast<int>(showMessage(owner, request));
}
} // namespace

int AskYesNo(QWidget *owner, const QString &message)
{
    return ask(owner, message, MsgButtons::YesNo);
}

int AskYesNoCancel(QWidget *owner, const QString &message)
{
    return ask(owner, message, MsgButtons::YesNoCancel);
}

QString CleanIntegerText(const QString &text)
{
    QString result = trimControls(text);
    qsizetype i = 0;
    while (i < result.size()) {
        const QChar c = result.at(i);
        // A sign is kept only at index 0 of what is left after earlier removals. Example: "x-5"
        // loses the x, which moves "-" to index 0, so the result is "-5"; a lone sign or nothing
        // at all gives "0".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++i;
        else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && i == 0)
            ++i;
        else
            result.remove(i, 1);
    }
    if (result.isEmpty() || result == QLatin1String("+") || result == QLatin1String("-"))
        return QStringLiteral("0");
    return result;
}

QString CleanHexText(const QString &text)
{
    const QString trimmed = trimControls(text);
    QString result;
    result.reserve(trimmed.size());
    for (QChar c : trimmed) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f'))
            result += c;
    }
    if (result.isEmpty())
        return QStringLiteral("0");
    return result;
}

std::int32_t HexTextToInt(const QString &text)
{
    // Only hex digits reach the loop; anything else, such as the "$" of a cell prefix, has already
    // been dropped.
    const QString clean = CleanHexText(text);
    std::uint32_t value = 0;
    for (QChar c : clean) {
        const char16_t u = c.unicode();
        const std::uint32_t digit = (u <= u'9') ? u - u'0' : (u <= u'F') ? u - u'A' + 10 : u - u'a' + 10;
        // This check comes before the shift: above 0x0FFFFFFF one more digit would not fit in 32
        // bits, so a ninth significant digit gives 0. Eight digits fit, and "FFFFFFFF" comes back
        // as -1.
        if (value > 0x0FFFFFFFu)
            return 0;
        value = value * 16 + digit;
    }
    return static_cast<std::int32_t>(value);
}

int PosFrom(int start, const QString &text, const QString &searched)
{
    // Positions are 1-based; 0 means not found, and is also returned for an empty search or a
    // start outside the text.
    if (searched.isEmpty() || start < 1 || start > text.size())
        return 0;
    const qsizetype found = text.indexOf(searched, start - 1);
    return found < 0 ? 0 : static_cast<int>(found + 1);
}

void SplitText(const QString &text, const QString &delimiter, QStringList &list)
{
    list.clear();
    // Example with ",": "a,,b" gives a, an empty item and b; a trailing "," adds no empty last
    // item, because b then equals the text's size.
    int b = 0;
    int p = PosFrom(1, text, delimiter);
    while (p > 0) {
        list.append(text.mid(b, p - 1 - b));
        b = p + static_cast<int>(delimiter.size()) - 1;
        p = PosFrom(p + 1, text, delimiter);
    }
    if (b < text.size())
        list.append(text.mid(b));
}

QString RemoveFileExt(const QString &name)
{
    // Scans from the end so only the last dot counts; a separator reached first means the name has
    // no extension. Example: "notes.nts" gives "notes", while "dir.v2/notes" is returned as it is.
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('.'))
            return name.left(i);
        // Paths from files written on Windows separate folders with "\".
        if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('/'))
            break;
    }
    return name;
}

QString ReplaceFileExt(const QString &name, const QString &newExtension)
{
    return RemoveFileExt(name) + newExtension;
}

QString AddTrailingBackslash(const QString &path)
{
    // This backslash form sits beside the "/" form below; neither adds a separator that is already
    // there.
    if (path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('\\');
}

QString AddTrailingSeparator(const QString &path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString RemoveChar(const QString &text, QChar character, bool all)
{
    QString result = text;
    // With all set, every occurrence is removed, otherwise only the first; a missing character
    // leaves the text unchanged.
    if (all) {
        result.remove(character);
    } else {
        const qsizetype i = result.indexOf(character);
        if (i >= 0)
            result.remove(i, 1);
    }
    return result;
}

TColor ContrastTextColor(TColor background)
{
    const auto rgb = static_cast<std::uint32_t>(colorToRGB(background));
    const double red = rgb & 0xFF;
    const double green = (rgb >> 8) & 0xFF;
    const double blue = (rgb >> 16) & 0xFF;
    // The channels are weighted for brightness, with red read from the low byte; above 128 the
    // text is black, otherwise white. Example: 255 in the middle byte only gives 150.45 (black
    // text), 255 in the low byte only gives 76.5 (white text).
    const double l = 0.3 * red + 0.59 * green + 0.11 * blue;
    return l > 128 ? 0x000000 : 0xFFFFFF;
}

QString ReplaceAllText(const QString &text, const QString &searched, const QString &replacement)
{
    if (searched.isEmpty())
        return text;
    // A replacement that holds the searched text would never end.
    if (replacement.contains(searched)) {
        QString result = text;
        return result.replace(searched, replacement);
    }
    // A match that the replacement forms with the text before it is replaced
    // too. The result grows at its end only, and every character passes
    // through it once (replacements are pushed back in front of the rest), so
    // the work is linear in the text: a note of megabytes reads in moments.
    QString result;
    result.reserve(text.size());
    if (searched.size() == 1) {
        // No match can form across a replacement: one plain pass.
        const QChar single = searched.front();
        for (const QChar c : text) {
            if (c == single)
                result += replacement;
            else
                result += c;
        }
        return result;
    }
    std::vector<QChar> pushedBack; // characters still to pass, last one first
    const qsizetype m = searched.size();
    const QChar last = searched.back();
    qsizetype next = 0;
    while (next < text.size() || !pushedBack.empty()) {
        QChar c;
        if (!pushedBack.empty()) {
            c = pushedBack.back();
            pushedBack.pop_back();
        } else {
            c = text.at(next++);
        }
        result += c;
        // Only a character equal to the last one of searched can complete a match, so other
        // characters skip the compare. Example: "aab" with "ab" replaced by "b": "aab" matches and
        // becomes "a" with "b" pushed back, then "ab" matches again, and the result is "b".
        if (c != last || result.size() < m || QStringView(result).right(m) != QStringView(searched))
            continue;
        result.chop(m);
        for (qsizetype k = replacement.size() - 1; k >= 0; --k)
            pushedBack.push_back(replacement.at(k));
    }
    return result;
}

QString TextBefore(const QString &text, QChar character)
{
    // Both split at the first occurrence; when the character is missing, TextBefore returns the
    // whole text and TextAfter an empty one.
    const qsizetype i = text.indexOf(character);
    return i < 0 ? text : text.left(i);
}

QString TextAfter(const QString &text, QChar character)
{
    const qsizetype i = text.indexOf(character);
    return i < 0 ? QString() : text.mid(i + 1);
}

QString LfLineBreaks(const QString &text)
{
    // One pass: a replace per match would take minutes on a note of megabytes.
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r')) {
            result += c;
            continue;
        }
        result += QLatin1Char('\n');
        // A CR followed by an LF counts as one break; a lone CR also becomes an LF, and a lone LF
        // is kept as it is.
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    return result;
}

QString CrLfLineBreaks(const QString &lfText)
{
    QString result;
    // Every LF gains a CR in front, so the result grows by exactly the LF count reserved here.
    result.reserve(lfText.size() + lfText.count(QLatin1Char('\n')));
    for (const QChar c : lfText) {
        if (c == QLatin1Char('\n'))
            result += QLatin1Char('\r');
        result += c;
    }
    return result;
}
