// A note line as attributes: what a line reads as, and patching one
// attribute without touching any other byte of the line.
#include <gtest/gtest.h>

#include "support/GermanFormat.h"
#include "support/Printers.h"

#include "platform/text/DateTime.h"
#include "store/NoteFields.h"
#include "store/NotesDocument.h"

namespace
{

// Converts a UTF-8 literal so non-ASCII text in the cases reads correctly.
QString q(const char *s)
{
    return QString::fromUtf8(s);
}

using A = NoteAttribute;

class NoteFieldsTest : public ::testing::Test
{
protected:
    test::GermanFormat german;
};

TEST_F(NoteFieldsTest, ALineReadsAsTheReaderLeavesANote)
{
    // Lines are tab-separated KEY=value fields; each case reads one attribute. A repeated key
    // takes its last value, CHECK is compared case-sensitively so "true" reads FALSE, and the
    // slide field splits at its last '|'.
    const struct {
        const char *name;
        const char *line;
        A attribute;
        const char *value;
    } cases[] = {
        {"missing_name_is_a_new_notes", "X=5", A::Name, "Name"},
        {"missing_alarm_is_on_at_day_zero", "NAME=a", A::Alarm, "TRUE,30.12.1899"},
        {"missing_size_is_the_designed_one", "NAME=a", A::Width, "505"},
        {"repeated_field_the_last_wins", "X=1\tX=2", A::Left, "2"},
        {"check_compares_letter_case", "CHECK=true", A::Check, "FALSE"},
        {"alarm_without_date_keeps_the_earlier_date", "TARGETTIMER=TRUE,24.12.2018\tTARGETTIMER=FALSE", A::Alarm,
            "FALSE,24.12.2018"},
        {"slide_path_ends_at_the_last_bar", "IMAGETIMER=TRUE,/a|b|5", A::SlidePath, "/a|b"},
        {"slide_interval_follows_the_last_bar", "IMAGETIMER=TRUE,/a|b|5", A::SlideInterval, "5"},
        {"slide_switch_looks_at_four_letters", "IMAGETIMER=TRUEX,|1", A::SlideSwitch, "TRUE"},
        {"unknown_and_lower_case_keys_are_ignored", "name=x\tFOO=1", A::Name, "Name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteValues(q(c.line))[c.attribute], q(c.value));
    }
}

TEST_F(NoteFieldsTest, APatchChangesOnlyTheFieldsOfTheChangedAttributes)
{
    // patchNoteLine rewrites only the fields named by the bitOf mask, in place and at every
    // repetition; a missing field is appended before an empty trailing piece, and unknown fields
    // or pieces without '=' keep their bytes.
    const struct {
        const char *name;
        const char *line;
        A attribute;
        const char *value;
        const char *patched;
    } cases[] = {
        {"value_replaced_in_its_place", "NAME=a\tFOO=bar\tX=1\tY=2", A::Left, "9", "NAME=a\tFOO=bar\tX=9\tY=2"},
        {"missing_field_added_at_the_end", "NAME=a", A::Top, "7", "NAME=a\tY=7"},
        {"added_before_an_empty_last_piece", "NAME=a\t", A::Top, "7", "NAME=a\tY=7\t"},
        {"empty_line_gets_the_field", "", A::Name, "neu", "NAME=neu"},
        {"every_repetition_gets_it", "X=1\tNAME=a\tX=2", A::Left, "5", "X=5\tNAME=a\tX=5"},
        {"slide_show_field_rebuilt_whole", "NAME=a\tIMAGETIMER=FALSE,/b|3", A::SlideSwitch, "TRUE",
            "NAME=a\tIMAGETIMER=TRUE,/b|3"},
        {"a_field_without_equals_stays", "NAME=a\tirgendwas\tCHECK=FALSE", A::Check, "TRUE",
            "NAME=a\tirgendwas\tCHECK=TRUE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NoteValues values(q(c.line));
        values[c.attribute] = q(c.value);
        EXPECT_EQ(patchNoteLine(q(c.line), values, bitOf(c.attribute)), q(c.patched));
    }
}

TEST_F(NoteFieldsTest, AWrittenLineReadsBackAsTheSameAttributes)
{
    // Writing and reading again must give equal values, so differences reports 0.
    NoteValues values(q("NAME=a\tTEXT=b\bc\tIMAGETIMER=TRUE,/x|y|7\tX=-3"));
    EXPECT_EQ(NoteValues(values.toLine()), values);
    EXPECT_EQ(values.differences(NoteValues(values.toLine())), 0u);
}

TEST_F(NoteFieldsTest, TheFieldsToApplyForAChangeOfLine)
{
    // Keys come in the order of the new line, and unknown keys need nothing; partialIsExact turns
    // false when a field vanished or repeats, since rewriting just those keys cannot rebuild the
    // line.
    const struct {
        const char *name;
        const char *before;
        const char *after;
        QStringList keys;
        bool partialIsExact;
    } cases[] = {
        {"nothing", "NAME=a\tX=1", "NAME=a\tX=1", {}, true},
        {"one_field", "NAME=a\tX=1\tY=2", "NAME=a\tX=5\tY=2", {q("X=")}, true},
        {"in_the_order_of_the_new_line", "X=1\tTEXT=a", "TEXT=b\tX=2", {q("TEXT="), q("X=")}, true},
        {"unknown_fields_need_nothing", "NAME=a", "NAME=a\tFOO=1", {}, true},
        {"a_field_that_went_needs_the_whole_line", "NAME=a\tX=1", "NAME=a", {q("X=")}, false},
        {"a_repeated_field_needs_the_whole_line", "X=1", "X=1\tX=2", {q("X=")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LineChange change = changedFields(q(c.before), q(c.after));
        EXPECT_EQ(change.keys, c.keys);
        EXPECT_EQ(change.partialIsExact, c.partialIsExact);
    }
    // The result follows the line's field order, not the order of the key list.
    EXPECT_EQ(fieldsWithKeys(q("NAME=a\tX=5\tFOO=1\tY=2"), {q("Y="), q("X=")}), q("X=5\tY=2"));
}

TEST(NotesDocument, TakingAMergeKeepsTheRecordsThatGoOn)
{
    TNotesDocument document;
    document.reset({q("NAME=a"), q("NAME=b"), q("NAME=c")});
    const auto a = document.records()[0].id;
    const auto b = document.records()[1].id;
    const auto c = document.records()[2].id;
    MergeResult result;
    // Each merged note carries the index of its old record, or -1 for a new one. Record b has
    // none, so it is removed; a changed its line; c is only moved to the front.
    result.notes = {{q("NAME=c"), 2, false}, {q("NAME=a\tX=5"), 0, false}, {q("NAME=neu"), -1, false}};
    const TNotesDocument::MergeChange change = document.take(result);
    ASSERT_EQ(document.size(), 3);
    EXPECT_EQ(document.records()[0].id, c);
    EXPECT_EQ(document.records()[1].id, a);
    EXPECT_EQ(change.changed, std::vector<TNotesDocument::RecordId> {a});
    EXPECT_EQ(change.removed, std::vector<TNotesDocument::RecordId> {b});
    ASSERT_EQ(change.added.size(), 1u);
    EXPECT_EQ(document.find(change.added.front())->line, q("NAME=neu"));
    EXPECT_TRUE(document.modified());
}

TEST(NotesDocument, KnowsWhatChangedSinceTheLastSave)
{
    TNotesDocument document;
    document.reset({q("NAME=a\tX=1"), q("NAME=b")});
    EXPECT_FALSE(document.modified());
    const auto first = document.records()[0].id;
    EXPECT_FALSE(document.setLine(first, q("NAME=a\tX=1")));
    EXPECT_TRUE(document.setLine(first, q("NAME=a\tX=2")));
    document.append(q("NAME=neu"));
    // One mask per record: the Left bit for the changed X, 0 for the untouched record, and
    // AllAttributes for the appended one; the identical setLine above returned false and changed
    // nothing.
    EXPECT_EQ(document.unsavedAttributes(), (std::vector<AttributeMask> {bitOf(A::Left), 0, AllAttributes}));
    document.markSaved();
    EXPECT_FALSE(document.modified());
    document.remove(first);
    EXPECT_TRUE(document.modified()) << "a removal is a change to save";
    EXPECT_EQ(document.lines(), (QStringList {q("NAME=b"), q("NAME=neu")}));
}

} // namespace
