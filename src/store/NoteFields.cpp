/*
 * Reads and writes note lines, tab-separated fields of KEY=value, as a fixed set of attributes.
 * The NoteValues constructor starts from a new note's values and lets each recognized field
 * override them in line order, so the last repetition wins; toLine writes every attribute in
 * kLineOrder. patchNoteLine rewrites only the fields of changed attributes in an existing line,
 * while changedFields and fieldsWithKeys compare two lines key by key and cut out the differing
 * fields. The three slide attributes share the IMAGETIMER field and the alarm's switch and date
 * share TARGETTIMER, so each group is read and written together.
 */
#include "store/NoteFields.h"

#include "platform/text/DateTime.h"

namespace
{

const QChar kTab = QLatin1Char('\t');

// The positions are the case numbers of the constructor's switch and the slots of changedFields'
// arrays, so reordering keys changes what each case reads.
constexpr const char *kKeys[] = {"NAME=", "COLOR=", "MEMOCOLOR=", "VIEW=", "TEXT=", "TABLE=", "IMAGE=", "CHECK=",
    "TARGETTIMER=", "IMAGETIMER=", "X=", "Y=", "WIDTH=", "HEIGHT="};

// The reader's key of a field, or -1 for a field it ignores.
int keyIndex(const QString &field)
{
    for (int k = 0; k < int(std::size(kKeys)); ++k)
        if (field.startsWith(QLatin1String(kKeys[k])))
            return k;
    return -1;
}

QString keyOf(const QString &field)
{
    const int k = keyIndex(field);
    return k < 0 ? QString() : QString::fromLatin1(kKeys[k]);
}

// The fields as the reader sees them: an empty last piece is no field.
QStringList readerFields(const QString &line)
{
    QStringList fields = line.split(kTab);
    // Only a last empty piece is dropped: "NAME=a\t" gives one field, while empty pieces in the
    // middle stay and match no key.
    if (!fields.isEmpty() && fields.constLast().isEmpty())
        fields.removeLast();
    return fields;
}

QString valueOf(const QString &field)
{
    const qsizetype eq = field.indexOf(QLatin1Char('='));
    // Everything after the first '=' is the value: "NAME=a=b" gives "a=b".
    return eq < 0 ? field : field.mid(eq + 1);
}

// The key and value that carry an attribute in a written line.
QString fieldFor(NoteAttribute a, const NoteValues &v)
{
    switch (a) {
    case NoteAttribute::Name: return QStringLiteral("NAME=") + v[a];
    case NoteAttribute::TitleColor: return QStringLiteral("COLOR=") + v[a];
    case NoteAttribute::MemoColor: return QStringLiteral("MEMOCOLOR=") + v[a];
    case NoteAttribute::View: return QStringLiteral("VIEW=") + v[a];
    case NoteAttribute::Text: return QStringLiteral("TEXT=") + v[a];
    case NoteAttribute::Table: return QStringLiteral("TABLE=") + v[a];
    case NoteAttribute::Picture: return QStringLiteral("IMAGE=") + v[a];
    case NoteAttribute::Check: return QStringLiteral("CHECK=") + v[a];
    case NoteAttribute::Alarm: return QStringLiteral("TARGETTIMER=") + v[a];
    case NoteAttribute::SlideSwitch:
    case NoteAttribute::SlidePath:
    case NoteAttribute::SlideInterval:
        // The slide attributes share one field "IMAGETIMER=switch,path|interval", so any of them
        // yields the whole field from all three values; FALSE, pics and 30 give
        // "IMAGETIMER=FALSE,pics|30".
        return QStringLiteral("IMAGETIMER=") + v[NoteAttribute::SlideSwitch] + QLatin1Char(',')
            + v[NoteAttribute::SlidePath] + QLatin1Char('|') + v[NoteAttribute::SlideInterval];
    case NoteAttribute::Left: return QStringLiteral("X=") + v[a];
    case NoteAttribute::Top: return QStringLiteral("Y=") + v[a];
    case NoteAttribute::Width: return QStringLiteral("WIDTH=") + v[a];
    case NoteAttribute::Height: return QStringLiteral("HEIGHT=") + v[a];
    }
    return {};
}

const NoteAttribute kLineOrder[] = {NoteAttribute::Name, NoteAttribute::TitleColor, NoteAttribute::MemoColor,
    NoteAttribute::View, NoteAttribute::Text, NoteAttribute::Table, NoteAttribute::Picture, NoteAttribute::Check,
    NoteAttribute::Alarm, NoteAttribute::SlideSwitch, NoteAttribute::Left, NoteAttribute::Top, NoteAttribute::Width,
    NoteAttribute::Height};

QString flag(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

NoteValues::NoteValues(const QString &line)
{
    using A = NoteAttribute;
    // What a new note holds, for every field the line leaves out.
    (*this)[A::Name] = QStringLiteral("Name");
    (*this)[A::TitleColor] = QStringLiteral("00F0CAA6");
    (*this)[A::MemoColor] = QStringLiteral("FF000005");
    (*this)[A::View] = QStringLiteral("0");
    (*this)[A::Text] = QStringLiteral("Text");
    (*this)[A::Table] = QStringLiteral("8349,1,1,");
    (*this)[A::Check] = flag(false);
    // The alarm's date and switch are gathered apart and joined after the loop, so a TARGETTIMER
    // value without a comma sets the switch and keeps this date; Picture and SlidePath have no
    // starting value and stay empty unless the line gives them.
    QString alarmDate = DateTimeToStr(0);
    bool alarmOn = true;
    (*this)[A::SlideSwitch] = flag(false);
    (*this)[A::SlideInterval] = QStringLiteral("0");
    (*this)[A::Left] = QStringLiteral("0");
    (*this)[A::Top] = QStringLiteral("0");
    (*this)[A::Width] = QStringLiteral("505");
    (*this)[A::Height] = QStringLiteral("323");

    for (const QString &field : readerFields(line)) {
        const int k = keyIndex(field);
        if (k < 0)
            continue;
        const QString value = valueOf(field);
        const bool hasComma = value.contains(QLatin1Char(','));
        switch (k) {
        case 0: (*this)[A::Name] = value; break;
        case 1: (*this)[A::TitleColor] = value; break;
        case 2: (*this)[A::MemoColor] = value; break;
        case 3: (*this)[A::View] = value; break;
        case 4: (*this)[A::Text] = value; break;
        case 5: (*this)[A::Table] = value; break;
        case 6: (*this)[A::Picture] = value; break;
        case 7: (*this)[A::Check] = flag(value == QLatin1String("TRUE")); break;
        case 8:
            if (hasComma)
                alarmDate = value.mid(value.indexOf(QLatin1Char(',')) + 1);
            // The switch is on only when the value starts with "TRUE"; any other start reads as
            // off.
            alarmOn = value.left(4) == QLatin1String("TRUE");
            break;
        case 9: {
            // Example: "TRUE,pics|30" gives rest "pics|30", path "pics" and interval "30"; the
            // last '|' splits. Without a comma the path keeps its value and the whole value is
            // searched, so "FALSE|5" sets only the interval, 5; without '|' the interval becomes
            // empty.
            const QString rest = hasComma ? value.mid(value.indexOf(QLatin1Char(',')) + 1) : value;
            const qsizetype bar = rest.lastIndexOf(QLatin1Char('|'));
            if (hasComma)
                (*this)[A::SlidePath] = bar < 0 ? rest : rest.left(bar);
            (*this)[A::SlideInterval] = bar < 0 ? QString() : rest.mid(bar + 1);
            (*this)[A::SlideSwitch] = flag(value.left(4) == QLatin1String("TRUE"));
            break;
        }
        case 10: (*this)[A::Left] = value; break;
        case 11: (*this)[A::Top] = value; break;
        case 12: (*this)[A::Width] = value; break;
        case 13: (*this)[A::Height] = value; break;
        default: break;
        }
    }
    (*this)[A::Alarm] = flag(alarmOn) + QLatin1Char(',') + alarmDate;
}

AttributeMask NoteValues::differences(const NoteValues &other) const
{
    AttributeMask mask = 0;
    // Bit a is attribute a, as in bitOf; 16 attributes fit the 32-bit mask.
    for (int a = 0; a < NoteAttributeCount; ++a)
        if (FValues[std::size_t(a)] != other.FValues[std::size_t(a)])
            mask |= AttributeMask(1) << a;
    return mask;
}

bool NoteValues::sameContent(const NoteValues &other) const
{
    // Only Name, Text, Table, Picture and SlidePath count: notes differing only in position or
    // colour have the same content.
    return (differences(other) & ContentAttributes) == 0;
}

QString NoteValues::toLine() const
{
    QStringList fields;
    for (const NoteAttribute a : kLineOrder)
        fields.append(fieldFor(a, *this));
    return fields.join(kTab);
}

QString patchNoteLine(const QString &line, const NoteValues &values, AttributeMask changed)
{
    // The raw split, not readerFields, so a trailing empty piece and unknown fields are rejoined
    // exactly as they were.
    QStringList fields = line.split(kTab);
    for (const NoteAttribute a : kLineOrder) {
        AttributeMask bits = bitOf(a);
        // SlideSwitch is kLineOrder's only entry for the IMAGETIMER field, so a change to the path
        // or interval alone must select it too.
        if (a == NoteAttribute::SlideSwitch)
            bits |= bitOf(NoteAttribute::SlidePath) | bitOf(NoteAttribute::SlideInterval);
        if ((changed & bits) == 0)
            continue;
        const QString field = fieldFor(a, values);
        const QString key = keyOf(field);
        bool found = false;
        for (QString &f : fields) {
            // Every repetition gets the value, so whichever the reader takes last is it.
            if (keyOf(f) == key) {
                f = field;
                found = true;
            }
        }
        if (!found) {
            // Behind an empty last piece, which the reader drops anyway.
            if (!fields.isEmpty() && fields.constLast().isEmpty() && fields.size() > 1)
                fields.insert(fields.size() - 1, field);
            else if (fields.size() == 1 && fields.constFirst().isEmpty())
                fields.first() = field;
            else
                fields.append(field);
        }
    }
    return fields.join(kTab);
}

LineChange changedFields(const QString &before, const QString &after)
{
    const QStringList oldFields = readerFields(before);
    const QStringList newFields = readerFields(after);
    // Each key collects all its fields in line order, so a key counts as changed when any
    // repetition, their count or their order differs.
    std::array<QStringList, std::size(kKeys)> oldValues, newValues;
    for (const QString &f : oldFields)
        if (const int k = keyIndex(f); k >= 0)
            oldValues[std::size_t(k)].append(f);
    QList<int> order;
    for (const QString &f : newFields)
        if (const int k = keyIndex(f); k >= 0) {
            // Each key enters order once, at its first appearance in after, which gives keys in
            // after's order.
            if (newValues[std::size_t(k)].isEmpty())
                order.append(k);
            newValues[std::size_t(k)].append(f);
        }
    LineChange change;
    for (const int k : order) {
        const auto i = std::size_t(k);
        if (oldValues[i] == newValues[i])
            continue;
        change.keys.append(QString::fromLatin1(kKeys[i]));
        // A repeated field applies more than once; reading the whole line is the sure way.
        if (oldValues[i].size() > 1 || newValues[i].size() > 1)
            change.partialIsExact = false;
    }
    // Keys missing from after follow the others in kKeys order: before "NAME=a\tX=1", after
    // "NAME=b" gives NAME= and X=, with partialIsExact false.
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        if (!oldValues[i].isEmpty() && newValues[i].isEmpty()) {
            // A field that went would leave the note its old value, not a new note's.
            change.keys.append(QString::fromLatin1(kKeys[i]));
            change.partialIsExact = false;
        }
    }
    return change;
}

QString fieldsWithKeys(const QString &line, const QStringList &keys)
{
    QStringList kept;
    // Unknown fields give an empty key and drop out; repetitions of a wanted key are all kept.
    for (const QString &f : readerFields(line))
        if (const QString key = keyOf(f); !key.isEmpty() && keys.contains(key))
            kept.append(f);
    return kept.join(kTab);
}
