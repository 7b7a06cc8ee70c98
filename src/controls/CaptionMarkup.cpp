/*
 * Strips position tags from a graphic button's caption and reads X and Y coordinates out of them.
 * SplitNameValue cuts a tag's content at its first "=". ParseCaptionTags scans for "<", takes
 * everything up to the next ">" as one tag, removes it and resumes where it was.
 */
#include "controls/CaptionMarkup.h"

#include "platform/text/Convert.h"
#include "store/Utils.h"

// Only the first "=" splits, so "X=1=2" gives name "X" and value "1=2".
bool SplitNameValue(const QString &content, QString &name, QString &value)
{
    const qsizetype equals = content.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    name = content.left(equals);
    value = content.mid(equals + 1);
    return true;
}

namespace {
// Only the letters a to z are folded, and nothing is trimmed.
bool nameIs(const QString &name, char16_t upper)
{
    return name.size() == 1 && (name.at(0) == QChar(upper) || name.at(0) == QChar(upper + (u'a' - u'A')));
}
} // namespace

bool ParseCaptionTags(const QString &caption, QString &text, int &x, int &y)
{
    const QString open = QStringLiteral("<");
    const QString close = QStringLiteral(">");
    text = caption;
    bool found = false;
    int p = 0; // 1-based, as PosFrom counts
    while (PosFrom(p + 1, text, open) > 0) {
        p = PosFrom(p + 1, text, open);
        // Index p is 0-based here, so it points at the character just after the "<" found.
        if (p < text.size() && text.at(p) == QLatin1Char('<')) {
            ++p; // "<<" is text; the search goes on after the second "<"
            continue;
        }
        int e = PosFrom(p + 1, text, close);
        if (e == 0)
            e = static_cast<int>(text.size()) + 1;
        // For "<X=12>Hi": p=1, e=6, content="X=12"; removing 6 characters from index 0 leaves
        // "Hi", and the search restarts from its start. An unclosed tag runs to the caption's end.
        const QString content = text.mid(p, e - p - 1);
        QString name;
        QString value;
        if (SplitNameValue(content, name, value)) {
            const bool isX = nameIs(name, u'X');
            if (isX || nameIs(name, u'Y')) {
                found = true;
                std::int32_t number = 0;
                if (tryStrToInt(CleanIntegerText(value), number))
                    (isX ? x : y) = number;
            }
        }
        // Tags with no "=" or another name are removed as well. A non-numeric X or Y value still
        // makes the result true.
        text.remove(p - 1, content.size() + 2);
        p = p - 1;
    }
    return found;
}
