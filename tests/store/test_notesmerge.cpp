// Merging the notes of two machines note by note: the table of cases, and
// two machines that end alike after they merged each other's files.
#include <gtest/gtest.h>

#include "support/GermanFormat.h"
#include "support/Printers.h"

#include "platform/text/DateTime.h"
#include "store/NoteFields.h"
#include "store/NotesMerge.h"

#include <algorithm>

namespace
{

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

// A note as the program writes it.
QString note(const char *name, const char *text, int x, int y)
{
    // Only name, text and position vary between notes, since these are what matchNotes follows a
    // note by; every other field is fixed.
    return QStringLiteral("NAME=%1\tCOLOR=00F0CAA6\tMEMOCOLOR=FF000005\tVIEW=0\tTEXT=%2\tTABLE=8349,1,1,\tIMAGE=\t"
                          "CHECK=FALSE\tTARGETTIMER=FALSE,24.12.2030 18:30:00\tIMAGETIMER=FALSE,|1\tX=%3\tY=%4\t"
                          "WIDTH=329\tHEIGHT=203")
        .arg(q(name), q(text))
        .arg(x)
        .arg(y);
}

// The line with one attribute set otherwise, everything else as it was.
QString with(const QString &line, NoteAttribute attribute, const char *value)
{
    // NoteValues splits the line into attributes. patchNoteLine rewrites only the attributes in
    // the mask, so every other field, including ones the program does not know, stays as it was.
    NoteValues values(line);
    values[attribute] = q(value);
    return patchNoteLine(line, values, bitOf(attribute));
}

QString movedTo(const QString &line, int x, int y)
{
    // Sets X and then Y, each as its own single-field patch.
    return with(with(line, NoteAttribute::Left, QByteArray::number(x).constData()), NoteAttribute::Top,
        QByteArray::number(y).constData());
}

const QString N1 = note("Eins", "Milch", 40, 40);
const QString N2 = note("Zwei", "Brot", 400, 40);
const QString N3 = note("Drei", "Käse", 40, 300);
const QString N4 = note("Vier", "Obst", 400, 300);
// X=zehn is not an integer, so this line cannot be read as a note and must pass through every
// merge untouched.
const QString kUnreadable = q("NAME=kaputt\tX=zehn");

// Both position attributes; used as the unsaved-changes mask of the single note on our side.
constexpr AttributeMask kPlace = bitOf(NoteAttribute::Left) | bitOf(NoteAttribute::Top);

// copied lists the names of notes kept twice because both sides changed the same field.
// oursUnsaved gives, per note index in ours, the attributes changed here and not yet saved.
// oursWins gives ours the conflicting settings.
struct MergeCase {
    const char *name;
    QStringList base, ours, theirs;
    QStringList merged;
    QStringList copied = {};
    std::vector<AttributeMask> oursUnsaved = {};
    bool oursWins = false;
};

void PrintTo(const MergeCase &c, std::ostream *os)
{
    *os << c.name;
}

class MergeTable : public ::testing::TestWithParam<MergeCase>
{
protected:
    test::GermanFormat german;
};

TEST_P(MergeTable, GivesEveryEditItsPlace)
{
    const MergeCase &c = GetParam();
    MergeOptions options;
    options.oursUnsaved = c.oursUnsaved;
    options.oursWins = c.oursWins;
    // In these cases one side's text or name conflict keeps both notes, and the second note is
    // theirs moved to 72,72. A place conflict does not duplicate the note: it takes ours when
    // unsaved here or when oursWins is set, and theirs otherwise.
    const MergeResult result = mergeNotes(c.base, c.ours, c.theirs, options);
    EXPECT_EQ(result.lines(), c.merged);
    EXPECT_EQ(result.copiedNames, c.copied);
    // Each name in copiedNames must match exactly one note flagged as a copy.
    const auto copies
        = std::count_if(result.notes.begin(), result.notes.end(), [](const MergedNote &n) { return n.copy; });
    EXPECT_EQ(copies, c.copied.size());
}

// Built once and shared by the table and the later tests, so all compare the same text.
const QString N1moved = movedTo(N1, 300, 310);
const QString N2butter = with(N2, NoteAttribute::Text, "Butter");

// The case name becomes the test name, so each must be unique and made of identifier characters.
// In reordered_here_and_added_there, N4 follows N3 in theirs and so lands right after N3 in our
// order.
INSTANTIATE_TEST_SUITE_P(Notes, MergeTable,
    ::testing::Values(MergeCase {"nothing_changed", {N1, N2}, {N1, N2}, {N1, N2}, {N1, N2}},
        MergeCase {"only_ours_changed", {N1, N2}, {N1moved, N2}, {N1, N2}, {N1moved, N2}},
        MergeCase {"only_theirs_changed", {N1, N2}, {N1, N2}, {N1, N2butter}, {N1, N2butter}},
        MergeCase {"both_changed_different_notes", {N1, N2}, {N1moved, N2}, {N1, N2butter}, {N1moved, N2butter}},
        MergeCase {"both_changed_different_fields_of_one_note", {N1}, {N1moved},
            {with(N1, NoteAttribute::Text, "Sahne")}, {with(N1moved, NoteAttribute::Text, "Sahne")}},
        MergeCase {"both_changed_the_same_text_keeps_both", {N1, N2}, {with(N1, NoteAttribute::Text, "Hier"), N2},
            {with(N1, NoteAttribute::Text, "Dort"), N2},
            {with(N1, NoteAttribute::Text, "Hier"), movedTo(with(N1, NoteAttribute::Text, "Dort"), 72, 72), N2},
            {q("Eins")}},
        MergeCase {"both_renamed_one_note_keeps_both", {N1}, {with(N1, NoteAttribute::Name, "Hier")},
            {with(N1, NoteAttribute::Name, "Dort")},
            {with(N1, NoteAttribute::Name, "Hier"), movedTo(with(N1, NoteAttribute::Name, "Dort"), 72, 72)},
            {q("Dort")}},
        MergeCase {"both_made_the_same_change", {N1}, {N2butter}, {N2butter}, {N2butter}},
        MergeCase {"same_place_changed_unsaved_here_takes_ours", {N1}, {movedTo(N1, 100, 100)}, {movedTo(N1, 200, 200)},
            {movedTo(N1, 100, 100)}, {}, {kPlace}},
        MergeCase {"same_place_changed_saved_here_takes_theirs", {N1}, {movedTo(N1, 100, 100)}, {movedTo(N1, 200, 200)},
            {movedTo(N1, 200, 200)}},
        MergeCase {"a_sync_tools_losing_copy_never_wins_a_setting", {N1}, {movedTo(N1, 100, 100)},
            {movedTo(N1, 200, 200)}, {movedTo(N1, 100, 100)}, {}, {}, true},
        MergeCase {"added_on_both_sides", {N1}, {N1, N2}, {N1, N3}, {N1, N2, N3}},
        MergeCase {"the_same_note_added_on_both_sides", {N1}, {N1, N2}, {N1, N2}, {N1, N2}},
        MergeCase {"removed_there_unchanged_here", {N1, N2}, {N1, N2}, {N1}, {N1}},
        MergeCase {"removed_here_unchanged_there", {N1, N2}, {N1}, {N1, N2}, {N1}},
        MergeCase {"removed_there_changed_here_stays", {N1, N2}, {N1, N2butter}, {N1}, {N1, N2butter}},
        MergeCase {"removed_here_changed_there_stays", {N1, N2}, {N1}, {N1, N2butter}, {N1, N2butter}},
        MergeCase {"reordered_there", {N1, N2, N3}, {N1, N2, N3}, {N3, N1, N2}, {N3, N1, N2}},
        MergeCase {"reordered_here_and_added_there", {N1, N2, N3}, {N3, N1, N2}, {N1, N2, N3, N4}, {N3, N4, N1, N2}},
        MergeCase {"an_unreadable_line_stays_as_it_is", {N1, kUnreadable}, {N1, kUnreadable}, {N1moved, kUnreadable},
            {N1moved, kUnreadable}},
        MergeCase {"an_unreadable_line_mended_there", {N1, kUnreadable}, {N1moved, kUnreadable},
            {N1, q("NAME=kaputt\tX=10")}, {N1moved, q("NAME=kaputt\tX=10")}},
        MergeCase {"a_field_only_ours_knows_survives", {N1}, {N1moved + q("\tFARBE=blau")},
            {with(N1, NoteAttribute::Text, "Sahne")},
            {with(N1moved + q("\tFARBE=blau"), NoteAttribute::Text, "Sahne")}},
        MergeCase {"a_note_removed_and_another_added_in_its_place", {N1, N2}, {N1, N2}, {N1, N3}, {N1, N3}},
        MergeCase {"the_other_side_kept_ours_as_a_second_note_already", {N1}, {with(N1, NoteAttribute::Text, "Hier")},
            {with(N1, NoteAttribute::Text, "Dort"), movedTo(with(N1, NoteAttribute::Text, "Hier"), 72, 72)},
            {with(N1, NoteAttribute::Text, "Dort"), movedTo(with(N1, NoteAttribute::Text, "Hier"), 72, 72)}},
        MergeCase {"theirs_is_kept_as_a_second_note_here_already", {N1},
            {with(N1, NoteAttribute::Text, "Hier"), movedTo(with(N1, NoteAttribute::Text, "Dort"), 72, 72)},
            {with(N1, NoteAttribute::Text, "Dort")},
            {with(N1, NoteAttribute::Text, "Hier"), movedTo(with(N1, NoteAttribute::Text, "Dort"), 72, 72)}},
        MergeCase {"everything_new_on_both_sides_without_a_base", {}, {N1, N2}, {N2, N3}, {N1, N2, N3}}),
    [](const ::testing::TestParamInfo<MergeCase> &p) { return std::string(p.param.name); });

TEST(NotesMerge, NotesOfOursThatGoOnAreNamedByTheirPlaceInOurs)
{
    // notes[i].ours is the note's index in ours; N3 exists only in theirs and gets -1.
    const MergeResult result = mergeNotes({N1, N2}, {N1moved, N2}, {N1, N2butter, N3});
    ASSERT_EQ(result.notes.size(), 3u);
    EXPECT_EQ(result.notes[0].ours, 0);
    EXPECT_EQ(result.notes[1].ours, 1);
    EXPECT_EQ(result.notes[2].ours, -1);
}

// A note counts as the same while it keeps at least one of its name, its text or its place; N3
// differs from N1 in all three.
TEST(NotesMerge, AChangedNoteIsFollowedByItsNameItsTextOrItsPlace)
{
    const struct {
        const char *name;
        QString from, to;
        bool same;
    } cases[] = {
        {"moved", N1, N1moved, true},
        {"renamed_in_place", N1, with(N1, NoteAttribute::Name, "Anders"), true},
        {"renamed_and_moved_keeping_its_text", N1, movedTo(with(N1, NoteAttribute::Name, "Anders"), 5, 5), true},
        {"everything_that_names_it_changed", N1, N3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // matchNotes gives, for each note of the first list, its index in the second, or -1 if
        // none follows it.
        EXPECT_EQ(matchNotes({c.from}, {c.to}), std::vector<int> {c.same ? 0 : -1});
    }
}

// One machine merged the other's file and saved; the other then merges that
// file in turn. Both must end with the same notes, or they would write the
// file back and forth for ever.
TEST(NotesMerge, TwoMachinesEndAlike)
{
    const struct {
        const char *name;
        QStringList base, here, there;
    } cases[] = {
        {"different_notes", {N1, N2}, {N1moved, N2}, {N1, N2butter}},
        {"the_same_text", {N1, N2}, {with(N1, NoteAttribute::Text, "Hier"), N2},
            {with(N1, NoteAttribute::Text, "Dort"), N2}},
        {"the_same_place", {N1}, {movedTo(N1, 100, 100)}, {movedTo(N1, 200, 200)}},
        {"added_on_both_sides", {N1}, {N1, N2}, {N1, N3}},
        {"removed_there_changed_here", {N1, N2}, {N1, N2butter}, {N1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Here: the other machine's file arrives while our change is saved already.
        const QStringList mergedHere = mergeNotes(c.base, c.here, c.there).lines();
        // There: our merged file arrives; the base there is still the old one.
        const QStringList mergedThere = mergeNotes(c.base, c.there, mergedHere).lines();
        EXPECT_EQ(mergedThere, mergedHere);
        // And when it comes back here, nothing changes any more.
        EXPECT_EQ(mergeNotes(c.there, mergedHere, mergedThere).lines(), mergedHere);
    }
}

TEST(NotesMerge, ThousandsOfNotesWithAFewChangesAreMergedNoteByNote)
{
    QStringList base;
    for (int i = 0; i < 3000; ++i)
        base.append(note(QByteArray::number(i).constData(), "Text", i, i));
    QStringList ours = base, theirs = base;
    ours[10] = movedTo(ours[10], 1, 1);
    theirs[2000] = with(theirs[2000], NoteAttribute::Text, "anders");
    theirs.removeAt(2500);
    const QStringList merged = mergeNotes(base, ours, theirs).lines();
    // Note 2500 was removed there and unchanged here, so it goes; the notes before it keep their
    // indices, which is why 10 and 2000 can be checked by position.
    ASSERT_EQ(merged.size(), 2999);
    EXPECT_EQ(merged[10], ours[10]);
    EXPECT_EQ(merged[2000], theirs[2000]);
    EXPECT_FALSE(merged.contains(base[2500]));
}

} // namespace
