/*
 * Turns a note, seen through NoteAttributes, into one TAB-joined line of KEY=value fields, and
 * reads such a line back into a note. NoteToLine writes fourteen fields in a fixed order. Before
 * writing, it cleans free text: control characters become blanks, line breaks in the memo become
 * LineBreakMark, and commas in table cells become CellCommaMark, so no value can hold the TAB or
 * CR LF that frame fields and lines. ApplyNoteLine splits the line again, dispatches each field by
 * its key prefix and undoes those marks; a field whose key it does not know is skipped.
 * carriesNoteField checks the same keys to tell whether a line holds a note at all.
 */
#include "store/NoteLine.h"

#include "platform/text/Convert.h"
#include "platform/widgets/StringGrid.h"
#include "store/Table.h"
#include "store/Utils.h"

namespace {

// Separates the fields of a line; carried and carriedText make sure no value contains one.
const QString kTab = QStringLiteral("\t");
// What each LineBreakMark in the TEXT field turns back into, whatever break the text had before it
// was written.
const QString kCrLf = QStringLiteral("\r\n");

// A control character in a field would split the field or the line, and a
// NUL would end the whole file when it is read: each becomes a blank.
QString carried(const QString &value)
{
    QString result = value;
    // Only code points below 32 change; DEL and everything above pass as they are.
    for (QChar &c : result)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    return result;
}

// Any line break (CR LF, a lone CR or LF) becomes the mark; other control
// characters, the mark itself included, become blanks.
QString carriedText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR followed by LF is one break, so the LF is skipped: "a\r\nb" gives a, one mark, b.
            // A lone CR or a lone LF gives one mark each.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result += QChar(LineBreakMark);
        } else {
            result += c.unicode() < 32 ? QChar(QLatin1Char(' ')) : c;
        }
    }
    return result;
}

// cellFromFile turns every CellCommaMark back into a comma, so a cell that already held that mark
// comes back with a comma instead.
QString cellToFile(const QString &cell)
{
    QString result = carried(cell);
    result.replace(QLatin1Char(','), QChar(CellCommaMark));
    return result;
}

QString cellFromFile(const QString &item)
{
    QString result = item;
    result.replace(QChar(CellCommaMark), QLatin1Char(','));
    return result;
}

QString flag(bool value)
{
    return ChooseText(value, QStringLiteral("TRUE"), QStringLiteral("FALSE"));
}

// Compares only the first four characters, so the timer fields "TRUE,..." read as true; anything
// else, lowercase "true" included, is false.
bool startsWithTrue(const QString &value)
{
    return value.left(4) == QLatin1String("TRUE");
}

} // namespace

QString NoteToLine(const NoteAttributes &note)
{
    // The path is written twice, as IMAGE= and inside IMAGETIMER=, and is cleaned once for both.
    const QString path = carried(note.ImageFilePath());
    QStringList fields;
    fields.reserve(14);
    // The two timer fields pack several values: the flag, a comma, then the date; or the flag, a
    // comma, the path, a bar and the interval. ApplyNoteLine takes them apart in that order.
    fields << QStringLiteral("NAME=") + carried(note.Caption())
           << QStringLiteral("COLOR=") + colorToHex(note.TitleColor())
           << QStringLiteral("MEMOCOLOR=") + colorToHex(note.MemoColor())
           << QStringLiteral("VIEW=") + IntToStr(note.View())
           << QStringLiteral("TEXT=") + carriedText(note.MemoText())
           << QStringLiteral("TABLE=") + TableToText(note.Table(), cellToFile)
           << QStringLiteral("IMAGE=") + path
           << QStringLiteral("CHECK=") + flag(note.GetCheck())
           << QStringLiteral("TARGETTIMER=") + flag(note.GetTargetTimer()) + QLatin1Char(',')
                  + DateTimeToStr(note.DateTime())
           << QStringLiteral("IMAGETIMER=") + flag(note.GetImageTimer()) + QLatin1Char(',') + path
                  + QLatin1Char('|') + IntToStr(note.ImageInterval())
           << QStringLiteral("X=") + IntToStr(note.Left()) << QStringLiteral("Y=") + IntToStr(note.Top())
           << QStringLiteral("WIDTH=") + IntToStr(note.Width())
           << QStringLiteral("HEIGHT=") + IntToStr(note.Height());
    return fields.join(kTab);
}

void ApplyNoteLine(NoteAttributes &note, const QString &line)
{
    QStringList fields;
    SplitText(line, kTab, fields);
    for (const QString &field : fields) {
        // Every branch below reads its value from here; a field with no key it knows leaves the
        // note unchanged.
        const QString value = TextAfter(field, QLatin1Char('='));
        // Keys are matched as prefixes including the '=', so "COLOR=" never matches a MEMOCOLOR=
        // field and "IMAGE=" never matches IMAGETIMER=.
        auto is = [&field](const char *key) { return field.startsWith(QLatin1String(key)); };

        if (is("NAME=")) {
            note.SetCaption(value);
        } else if (is("COLOR=")) {
            // The '$' marks the digits colorToHex wrote as hex for StrToInt.
            note.SetTitleColor(StrToInt(QLatin1Char('$') + value));
        } else if (is("MEMOCOLOR=")) {
            note.SetMemoColor(StrToInt(QLatin1Char('$') + value));
        } else if (is("VIEW=")) {
            note.SetView(StrToInt(value));
        } else if (is("TEXT=")) {
            // Every mark becomes CR LF, so a text that had lone LF breaks comes back with CR LF
            // breaks.
            note.SetMemoText(ReplaceAllText(value, QString(QChar(LineBreakMark)), kCrLf));
        } else if (is("TABLE=")) {
            TextToTable(note.Table(), value, cellFromFile);
            note.SizeTable();
        } else if (is("IMAGE=")) {
            // Only shows the picture; the stored ImageFilePath is set from IMAGETIMER= alone.
            note.ShowPicture(value);
        } else if (is("CHECK=")) {
            note.SetCheck(value == QLatin1String("TRUE"));
        } else if (is("TARGETTIMER=")) {
            // Without a comma, the date stays as it was and only the flag is read.
            if (value.contains(QLatin1Char(',')))
                note.SetDateTime(StrToDateTime(TextAfter(value, QLatin1Char(','))));
            note.SetTargetTimer(startsWithTrue(value));
        } else if (is("IMAGETIMER=")) {
            // Example: "TRUE,/a|b/p.png|30" gives rest "/a|b/p.png|30". The last bar splits it
            // into the path "/a|b/p.png" and the interval "30".
            const QString rest = value.contains(QLatin1Char(',')) ? TextAfter(value, QLatin1Char(',')) : value;
            // The interval follows the last bar, so a bar inside a folder
            // name cannot break the line; without a bar in the path this is
            // the first bar as well.
            const qsizetype bar = rest.lastIndexOf(QLatin1Char('|'));
            // The path changes only when the field has a comma; the interval is read from rest in
            // both cases.
            if (value.contains(QLatin1Char(',')))
                note.SetImageFilePath(bar < 0 ? rest : rest.left(bar));
            note.SetImageInterval(StrToInt(bar < 0 ? QString() : rest.mid(bar + 1)));
            // The switch is set last, so the note already has the new path and interval when
            // SetImageTimer runs.
            note.SetImageTimer(startsWithTrue(value));
        } else if (is("X=")) {
            note.SetLeft(StrToInt(value));
        } else if (is("Y=")) {
            note.SetTop(StrToInt(value));
        } else if (is("WIDTH=")) {
            note.SetWidth(StrToInt(value));
        } else if (is("HEIGHT=")) {
            note.SetHeight(StrToInt(value));
        }
    }
}

bool carriesNoteField(const QString &line)
{
    // The fourteen keys that NoteToLine writes and ApplyNoteLine reads.
    static const char *const kKeys[] = {"NAME=",  "COLOR=",       "MEMOCOLOR=",  "VIEW=",      "TEXT=",
                                        "TABLE=", "IMAGE=",       "CHECK=",      "TARGETTIMER=", "IMAGETIMER=",
                                        "X=",     "Y=",           "WIDTH=",      "HEIGHT="};
    QStringList fields;
    SplitText(line, kTab, fields);
    for (const QString &field : fields) {
        for (const char *key : kKeys) {
            if (field.startsWith(QLatin1String(key)))
                return true;
        }
    }
    // An empty line, or one whose fields all have unknown keys, gives false.
    return false;
}
