#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// A note line seen as attributes rather than as a window: what the merge
// compares and what a change of one attribute patches, leaving every other
// field of the line as it was, unknown fields included.

enum class NoteAttribute : int {
    Name,
    TitleColor,
    MemoColor,
    View,
    Text,
    Table,
    Picture, // IMAGE=
    Alarm, // TARGETTIMER=, switch and date-time together
    SlideSwitch, // IMAGETIMER=, the switch
    SlidePath, // IMAGETIMER=, the folder or file
    SlideInterval, // IMAGETIMER=, the seconds
    Check,
    Left,
    Top,
    Width,
    Height,
};
constexpr int NoteAttributeCount = 16;
using AttributeMask = std::uint32_t;
constexpr AttributeMask bitOf(NoteAttribute a)
{
    return AttributeMask(1) << int(a);
}
constexpr AttributeMask AllAttributes = (AttributeMask(1) << NoteAttributeCount) - 1;

// What the user wrote: changed on two machines, both versions are kept.
constexpr AttributeMask ContentAttributes = bitOf(NoteAttribute::Name) | bitOf(NoteAttribute::Text)
    | bitOf(NoteAttribute::Table) | bitOf(NoteAttribute::Picture) | bitOf(NoteAttribute::SlidePath);

// The attributes a line gives, as the reader ends up with them: the last of
// repeated fields wins, and a missing field reads as a new note's value.
class NoteValues
{
public:
    NoteValues() = default;
    explicit NoteValues(const QString &line);

    const QString &operator[](NoteAttribute a) const { return FValues[std::size_t(a)]; }
    QString &operator[](NoteAttribute a) { return FValues[std::size_t(a)]; }
    bool operator==(const NoteValues &other) const = default;

    // The attributes in which two notes differ.
    AttributeMask differences(const NoteValues &other) const;
    // Equal in everything the user wrote.
    bool sameContent(const NoteValues &other) const;
    // A complete line in the order the writer uses.
    QString toLine() const;

private:
    std::array<QString, NoteAttributeCount> FValues;
};

// The line with the attributes in `changed` taken from `values`: the fields
// that carry them get the new values, in their place; a missing one is added
// at the end. Every other field stays as it was, byte for byte.
QString patchNoteLine(const QString &line, const NoteValues &values, AttributeMask changed);

// The keys ("NAME=", ...) whose fields differ between two lines, counting
// repeated fields; and whether applying only those to a note that shows
// `before` gives what reading `after` gives.
struct LineChange {
    QStringList keys; // in the order of `after`
    bool partialIsExact = true;
};
LineChange changedFields(const QString &before, const QString &after);
// Only the fields of `line` with these keys, in their order.
QString fieldsWithKeys(const QString &line, const QStringList &keys);
