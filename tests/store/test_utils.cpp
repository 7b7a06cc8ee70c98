/*
 * Tests the store's string, file name, colour and question helpers. Most tests are tables of named
 * cases run through parameterized suites, and each case name becomes the test's name. The colour
 * test that depends on the palette swaps the application palette and puts it back. The question
 * test scripts the answers beforehand and then checks the dialogs that were asked.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/text/Color.h"
#include "platform/widgets/MessageBox.h"
#include "store/Utils.h"
#include "support/ScriptedAnswerer.h"

#include <QApplication>
#include <QPalette>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

struct TextCase
{
    const char *name;
    const char *input;
    const char *expected;
};

// Prints only the case name, so a failure names the case instead of dumping the raw input.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class CleanIntegerTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(CleanIntegerTextTest, Cleans)
{
    EXPECT_EQ(CleanIntegerText(q(GetParam().input)), q(GetParam().expected));
}

// Taken together, CleanIntegerText trims the text and drops every character that is not a plain
// digit. It keeps a single sign only if the sign comes before any digit and no sign has been kept
// yet, and leading zeros stay. It returns "0" when no digit is left. For example, "5-3" becomes
// "53", "+-7" becomes "+7", and "-" becomes "0".
const TextCase kCleanInteger[] = {
    {"blanks_trimmed", " -12 ", "-12"},
    {"letter_before_sign_removed", "a-5", "-5"},
    {"sign_after_digit_is_dropped", "5-3", "53"},
    {"second_minus_dropped", "--7", "-7"},
    {"minus_after_plus_dropped", "+-7", "+7"},
    {"plus_kept", "+5", "+5"},
    {"letter_only", "x", "0"},
    {"lone_minus", "-", "0"},
    {"lone_plus", "+", "0"},
    {"empty", "", "0"},
    {"leading_zeros_kept", "  +0012", "+0012"},
    {"separators_removed", "1.000,5", "10005"},
    {"unicode_minus_removed", "\xE2\x88\x92" "5", "5"},
    {"blanks_only", "    ", "0"},
    {"control_chars_trimmed", "\t42\r\n", "42"},
    {"arabic_digits_removed", "\xD9\xA3" "4", "4"},
    {"inner_blank_removed", "1 000", "1000"},
};
// The lambda names each instance after its case, so case names must be valid gtest names made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, CleanIntegerTextTest, ::testing::ValuesIn(kCleanInteger),
                         [](const auto &p) { return std::string(p.param.name); });

struct HexCase
{
    const char *name;
    const char *input;
    std::int32_t expected;
};

void PrintTo(const HexCase &c, std::ostream *os) { *os << c.name; }

class HexTextToIntTest : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(HexTextToIntTest, Converts)
{
    EXPECT_EQ(HexTextToInt(q(GetParam().input)), GetParam().expected);
}

// HexTextToInt drops every non-hex character and reads the rest as a 32-bit two's-complement
// value. So "FFFFFFFF" is -1, and "FF000005" is 4278190085 - 4294967296 = -16777211. Leading zeros
// do not count toward the eight-digit limit: "0000000FF" is 255. Nine significant digits, or no
// digits at all, give 0. "0x1F" is 31 because the x is dropped.
const HexCase kHex[] = {
    {"dollar_prefix", "$00FF00", 65280},
    {"inner_blank", "12 34", 4660},
    {"all_ones_is_minus_one", "FFFFFFFF", -1},
    {"system_colour", "FF000005", -16777211},
    {"nine_digits_fail", "100000000", 0},
    {"leading_zero_free", "0FFFFFFFF", -1},
    {"no_digits", "zz", 0},
    {"lone_dollar", "$", 0},
    {"dollar_semicolon", "$;", 0},
    {"nine_with_leading_zeros", "0000000FF", 255},
    {"largest_positive_prefix", "1FFFFFFF", 536870911},
    {"lower_case", "$ff", 255},
    {"zero_x_keeps_zero", "0x1F", 31},
};
INSTANTIATE_TEST_SUITE_P(Rules, HexTextToIntTest, ::testing::ValuesIn(kHex),
                         [](const auto &p) { return std::string(p.param.name); });

// Keeps only hex digits and gives "0" for empty text. "0x1F" becomes "01F" because the x goes and
// the leading zero stays.
TEST(CleanHexText, RemovesEverythingButHexDigits)
{
    EXPECT_EQ(CleanHexText(q("0x1F")), q("01F"));
    EXPECT_EQ(CleanHexText(q(" $-aB ")), q("aB"));
    EXPECT_EQ(CleanHexText(q("")), q("0"));
}

// PosFrom returns the 1-based position of the first match at or after the 1-based start. It
// returns 0 when there is no match, when the start lies past the end, or when the searched text is
// empty. In "abab", searching from 2 finds the second "ab" at 3.
TEST(PosFrom, FindsFromStart)
{
    EXPECT_EQ(PosFrom(1, q("a,b,c"), q(",")), 2);
    EXPECT_EQ(PosFrom(3, q("a,b,c"), q(",")), 4);
    EXPECT_EQ(PosFrom(5, q("a,b,c"), q(",")), 0);
    EXPECT_EQ(PosFrom(9, q("a,b"), q(",")), 0);
    EXPECT_EQ(PosFrom(1, q("a,b"), q("")), 0);
    EXPECT_EQ(PosFrom(2, q("abab"), q("ab")), 3);
}

struct SplitCase
{
    const char *name;
    const char *text;
    const char *delimiter;
    QStringList expected;
};

void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

class SplitTextTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTextTest, Splits)
{
    // The list starts with a stale entry, so every expectation also shows that SplitText empties
    // the list before filling it.
    QStringList list{q("stale")};
    SplitText(q(GetParam().text), q(GetParam().delimiter), list);
    EXPECT_EQ(list, GetParam().expected);
}

// A single trailing delimiter adds no empty last piece, but leading and inner delimiters do, so
// ",," gives two empty pieces. Empty text gives an empty list. An empty delimiter returns the
// whole text as one piece.
const SplitCase kSplit[] = {
    {"two_pieces", "a,b", ",", {q("a"), q("b")}},
    {"empty_middle_piece", "a,,b", ",", {q("a"), q(""), q("b")}},
    {"leading_delimiter", ",a", ",", {q(""), q("a")}},
    {"trailing_delimiter_drops_last", "a,b,", ",", {q("a"), q("b")}},
    {"only_delimiters", ",,", ",", {q(""), q("")}},
    {"no_delimiter", "abc", ",", {q("abc")}},
    {"empty_text", "", ",", {}},
    {"empty_delimiter", "abc", "", {q("abc")}},
    {"empty_delimiter_empty_text", "", "", {}},
    {"tab_at_end", "NAME=x\tVIEW=0\t", "\t", {q("NAME=x"), q("VIEW=0")}},
    {"tab_at_start", "\tNAME=x", "\t", {q(""), q("NAME=x")}},
};
INSTANTIATE_TEST_SUITE_P(Rules, SplitTextTest, ::testing::ValuesIn(kSplit),
                         [](const auto &p) { return std::string(p.param.name); });

// RemoveFileExt cuts from the last dot only when that dot comes after the last backslash or slash.
// "C:\\a.b\\c" and "/home/a.b/c" therefore stay unchanged, "name." loses just the dot, and empty
// text stays empty.
TEST(FileNames, RemoveAndReplaceExtension)
{
    const struct
    {
        const char *name;
        const char *removed;
    } cases[] = {
        {"C:\\Bilder\\Foto.jpg", "C:\\Bilder\\Foto"},
        {"my.jpgfile.jpg", "my.jpgfile"},
        {"C:\\a.b\\c", "C:\\a.b\\c"},
        {"name.", "name"},
        {"noext", "noext"},
        {"/home/a.b/c", "/home/a.b/c"},
        {"/home/pics/x.png", "/home/pics/x"},
        {"C:file.txt", "C:file"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoveFileExt(q(c.name)), q(c.removed));
    }
    // An empty new extension only removes the old one, and a name without an extension simply
    // gains the new one.
    EXPECT_EQ(ReplaceFileExt(q("a/b.jpg"), q(".png")), q("a/b.png"));
    EXPECT_EQ(ReplaceFileExt(q("a/b.jpg"), q("")), q("a/b"));
    EXPECT_EQ(ReplaceFileExt(q("a/b"), q(".txt")), q("a/b.txt"));
}

TEST(FileNames, TrailingSeparators)
{
    // AddTrailingBackslash adds a backslash only when the text does not already end in one, so
    // empty text becomes a single backslash. AddTrailingSeparator follows the same rule with a
    // slash.
    EXPECT_EQ(AddTrailingBackslash(q("C:\\")), q("C:\\"));
    EXPECT_EQ(AddTrailingBackslash(q("C:")), q("C:\\"));
    EXPECT_EQ(AddTrailingBackslash(q("")), q("\\"));
    EXPECT_EQ(AddTrailingSeparator(q("/home/a")), q("/home/a/"));
    EXPECT_EQ(AddTrailingSeparator(q("/home/a/")), q("/home/a/"));
    EXPECT_EQ(AddTrailingSeparator(q("")), q("/"));
}

TEST(RemoveChar, FirstOrAll)
{
    const QString text = q("a\rb\rc");
    // true removes every occurrence, and false removes only the first.
    EXPECT_EQ(RemoveChar(text, QLatin1Char('\r'), true), q("abc"));
    EXPECT_EQ(RemoveChar(text, QLatin1Char('\r'), false), q("ab\rc"));
    EXPECT_EQ(RemoveChar(q("abc"), QLatin1Char('x'), true), q("abc"));
}

TEST(Choose, PicksByFlag)
{
    EXPECT_EQ(ChooseInt(true, 1, 2), 1);
    EXPECT_EQ(ChooseInt(false, 1, 2), 2);
    EXPECT_EQ(ChooseText(true, q("TRUE"), q("FALSE")), q("TRUE"));
    EXPECT_EQ(ChooseText(false, q("TRUE"), q("FALSE")), q("FALSE"));
}

// ContrastTextColor returns black on light backgrounds and white on dark ones. clGray, with 128 in
// each channel, already counts as dark. The high byte is ignored, so 0x1FFFFFFF is read as white
// and gets black.
TEST(ContrastTextColor, BlackOnLightWhiteOnDark)
{
    const struct
    {
        const char *name;
        TColor background;
        TColor expected;
    } cases[] = {
        {"white", clWhite, clBlack},
        {"silver", clSilver, clBlack},
        {"sky_blue", clSkyBlue, clBlack},
        {"lime", clLime, clBlack},
        {"yellow", clYellow, clBlack},
        {"black", clBlack, clWhite},
        {"red", clRed, clWhite},
        {"navy", clNavy, clWhite},
        {"green", clGreen, clWhite},
        {"fuchsia", clFuchsia, clWhite},
        {"mid_grey_exactly_128", clGray, clWhite},
        {"high_byte_ignored", 0x1FFFFFFF, clBlack},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContrastTextColor(c.background), c.expected);
    }
}

TEST(ContrastTextColor, SystemColourFollowsPalette)
{
    // The palette is shared by the whole application, so it is saved and restored. Only EXPECT
    // checks sit between the two lines, so the restore always runs. Darkening QPalette::Base flips
    // the result for clWindow, which shows that clWindow is resolved through that palette entry.
    const QPalette saved = QApplication::palette();
    EXPECT_EQ(ContrastTextColor(clWindow), clBlack); // white window colour
    QPalette dark = saved;
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    QApplication::setPalette(dark);
    EXPECT_EQ(ContrastTextColor(clWindow), clWhite);
    QApplication::setPalette(saved);
}

TEST(ReplaceAllText, RestartsAtBeginning)
{
    // Each search restarts from the beginning of the text: in "aab", "ab" becomes "b", giving
    // "ab", which becomes "b" again.
    EXPECT_EQ(ReplaceAllText(q("aab"), q("ab"), q("b")), q("b"));
    EXPECT_EQ(ReplaceAllText(q("Milch\r\nBrot\r\n"), q("\r\n"), QString(QChar(8))),
              q("Milch\bBrot\b"));
    EXPECT_EQ(ReplaceAllText(q("Milch\bBrot"), QString(QChar(8)), q("\r\n")), q("Milch\r\nBrot"));
    EXPECT_EQ(ReplaceAllText(q("abc"), q("x"), q("y")), q("abc"));
    EXPECT_EQ(ReplaceAllText(q(""), q("x"), q("y")), q(""));
    EXPECT_EQ(ReplaceAllText(q("abc"), q(""), q("y")), q("abc"));
}

TEST(ReplaceAllText, ReplacementHoldingSearchedTextEnds)
{
    // The replacement contains the searched text, yet each original "a" is replaced only once, and
    // the call ends with "aa-aa".
    EXPECT_EQ(ReplaceAllText(q("a-a"), q("a"), q("aa")), q("aa-aa"));
}

TEST(ReplaceAllText, MatchesFormedWithTheReplacementAreReplacedToo)
{
    const struct
    {
        const char *name, *text, *searched, *replacement, *expected;
    } cases[] = {
        {"match_formed_with_text_before", "aaab", "ab", "b", "b"},
        {"replacement_longer_than_match", "aab", "ab", "bb", "bbb"},
        {"matches_side_by_side", "abab", "ab", "x", "xx"},
        {"match_formed_with_text_after", "xaab", "aa", "a", "xab"},
        {"no_match", "abc", "cd", "x", "abc"},
        {"single_character", "a\bb\b", "\b", "\r\n", "a\r\nb\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceAllText(q(c.text), q(c.searched), q(c.replacement)), q(c.expected));
    }
}

TEST(LineBreaks, CrLfAndLoneBreaksBecomeLfAndBack)
{
    // CR LF, a lone CR and a lone LF each become one LF, so "\n\r" counts as two breaks.
    EXPECT_EQ(LfLineBreaks(q("a\r\nb\rc\nd\r")), q("a\nb\nc\nd\n"));
    EXPECT_EQ(LfLineBreaks(q("\n\r")), q("\n\n"));
    EXPECT_EQ(CrLfLineBreaks(q("a\nb\n\nc")), q("a\r\nb\r\n\r\nc"));
    EXPECT_EQ(CrLfLineBreaks(q("")), q(""));
    // A long text of many short lines, as a pasted log: one pass each way.
    QString lf;
    for (int i = 0; i < 100000; ++i)
        lf += q("Zeile\n");
    const QString crlf = CrLfLineBreaks(lf);
    // Each of the 100000 LFs gains exactly one CR, and converting back gives the original text.
    EXPECT_EQ(crlf.size(), lf.size() + 100000);
    EXPECT_EQ(LfLineBreaks(crlf), lf);
}

TEST(TextBeforeAfter, SplitAtFirstCharacter)
{
    const QChar bar(QLatin1Char('|'));
    // Both split at the first bar: "a|b|c" gives "b|c" after it. Without a bar, TextBefore returns
    // the whole text and TextAfter returns empty text.
    EXPECT_EQ(TextBefore(q("C:\\Bilder|5"), bar), q("C:\\Bilder"));
    EXPECT_EQ(TextAfter(q("C:\\Bilder|5"), bar), q("5"));
    EXPECT_EQ(TextBefore(q("abc"), bar), q("abc"));
    EXPECT_EQ(TextAfter(q("abc"), bar), q(""));
    EXPECT_EQ(TextBefore(q("|5"), bar), q(""));
    EXPECT_EQ(TextAfter(q("|5"), bar), q("5"));
    EXPECT_EQ(TextAfter(q("a|b|c"), bar), q("b|c"));
}

TEST(AskQuestions, GermanButtonsTitleAndCodes)
{
    // The scripted answerer hands out the pushed answers in order and records each question asked:
    // caption, buttons, icon and text.
    test::ScriptedAnswerer answers;
    answers.push(MsgResult::Yes);
    answers.push(MsgResult::No);
    answers.push(MsgResult::Cancel);
    // The helpers return numeric codes; here Yes gives 6, No gives 7 and Cancel gives 2.
    EXPECT_EQ(AskYesNo(nullptr, q("Frage?")), 6);
    EXPECT_EQ(AskYesNoCancel(nullptr, q("Frage 2?")), 7);
    EXPECT_EQ(AskYesNoCancel(nullptr, q("Frage 3?")), 2);
    ASSERT_EQ(answers.asked().size(), 3);
    EXPECT_EQ(answers.asked()[0].caption, q("Velnor 1.0"));
    EXPECT_EQ(answers.asked()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(answers.asked()[0].icon, MsgIcon::None);
    EXPECT_EQ(answers.asked()[1].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(answers.texts().at(2), q("Frage 3?"));
}

} // namespace
