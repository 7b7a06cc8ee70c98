/*
 * Checks ParseCaptionTags against a table of captions: each row gives the text left once the tags
 * are removed, the X and Y values read, and whether any X or Y tag was found; SplitNameValue is
 * checked on its own.
 */
#include <gtest/gtest.h>

#include "controls/CaptionMarkup.h"

#include <ostream>
#include <string>

namespace {
struct TagCase
{
    const char *name;
    const char *caption;
    const char *text; // the cleaned text
    int x;            // -1: not given
    int y;
    bool found;
};

// gtest finds this overload by argument-dependent lookup and uses it for parameters in failure
// messages, so a row shows its name instead of the struct's raw bytes.
void PrintTo(const TagCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseCaptionTagsTest : public ::testing::TestWithParam<TagCase>
{
};

TEST_P(ParseCaptionTagsTest, CleansTextAndReadsPositions)
{
    const TagCase &c = GetParam();
    QString text;
    // Preset to -1, the value the rows expect when no tag gives one.
    int x = -1;
    int y = -1;
    const bool found = ParseCaptionTags(QString::fromUtf8(c.caption), text, x, y);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(found, c.found);
}

// "<X=1<Y=2>" reading 12 and "<Y=2=3>" reading 23 show that only the digits of a value count; "<<"
// outside a tag stays as two characters.
const TagCase tagCases[] = {
    {"plain_text", "Start", "Start", -1, -1, false},
    {"x_tag", "<X=4>Start", "Start", 4, -1, true},
    {"lower_case_x_and_y", "<x=10><Y=2>OK", "OK", 10, 2, true},
    {"double_open_stays_two_characters", "a<<b", "a<<b", -1, -1, false},
    {"other_tag_only_is_removed_but_not_found", "<Z=1>fett", "fett", -1, -1, false},
    {"other_tag_before_x_tag", "<Z=1><X=3>fett", "fett", 3, -1, true},
    {"unterminated_tag_runs_to_the_end", "<X=12", "", 12, -1, true},
    {"value_without_digits_reads_zero", "<X=abc>Hi", "Hi", 0, -1, true},
    {"minus_one_counts_as_not_given", "<X=-1>Hi", "Hi", -1, -1, true},
    {"nested_open_is_part_of_the_value", "<X=1<Y=2>Hi", "Hi", 12, -1, true},
    {"pair_then_tag", "<< <X=5>ab", "<< ab", 5, -1, true},
    {"third_open_after_a_pair_starts_a_tag", "<<<X=1>a", "<<a", 1, -1, true},
    {"name_with_a_space_matches_nothing", "< X=7><Y=1>a", "a", -1, 1, true},
    {"later_tag_of_the_same_name_wins", "<X=1>a<X=2>b", "ab", 2, -1, true},
    {"tag_without_equals_has_no_effect", "<X>a<Y=3>", "a", -1, 3, true},
    {"value_keeps_further_equals", "<Y=2=3>a", "a", -1, 23, true},
    {"value_beyond_32_bits_is_ignored", "<X=99999999999>a", "a", -1, -1, true},
    {"lone_open_at_the_end", "ab<", "ab", -1, -1, false},
};

// Each row's name becomes its test name, so names hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CaptionMarkup, ParseCaptionTagsTest, ::testing::ValuesIn(tagCases),
                         [](const ::testing::TestParamInfo<TagCase> &p) { return std::string(p.param.name); });

// The split is at the first '=', text without one gives false, and an empty name is accepted.
TEST(CaptionMarkup, SplitNameValueAtTheFirstEquals)
{
    QString name;
    QString value;
    EXPECT_FALSE(SplitNameValue(QStringLiteral("X"), name, value));
    ASSERT_TRUE(SplitNameValue(QStringLiteral("X=1=2"), name, value));
    EXPECT_EQ(name, QStringLiteral("X"));
    EXPECT_EQ(value, QStringLiteral("1=2"));
    ASSERT_TRUE(SplitNameValue(QStringLiteral("=5"), name, value));
    EXPECT_EQ(name, QString());
    EXPECT_EQ(value, QStringLiteral("5"));
}
} // namespace
