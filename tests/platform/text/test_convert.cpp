/*
 * Table-driven checks of StrToInt and IntToStr. Each IntCase gives a rule name, an input text, and
 * either the value expected or the fact that a conversion error is expected. PrintTo and the name
 * generator use that rule name in the test output. A rejected text must raise EConvertError, and
 * its German message must quote the input text.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/text/Convert.h"
#include "platform/text/Exceptions.h"

namespace {

struct IntCase
{
    const char *name;
    const char *text;
    bool ok;
    std::int32_t value;
};

// Hex texts may use the prefixes $, x, X or 0x. Eight hex digits are read as a 32-bit pattern, so
// $FFFFFFFF gives -1. A ninth significant digit is rejected, but leading zeros do not count toward
// that limit. Only spaces may come before the number, and nothing may follow it.
const IntCase kIntCases[] = {
    {"plain", "42", true, 42},
    {"negative", "-17", true, -17},
    {"plus_sign", "+7", true, 7},
    {"leading_blanks", "   12", true, 12},
    {"leading_zeros", "007", true, 7},
    {"dollar_hex", "$FF", true, 255},
    {"x_hex", "x1f", true, 31},
    {"upper_x_hex", "X10", true, 16},
    {"zero_x_hex", "0x10", true, 16},
    {"signed_hex", "-$10", true, -16},
    {"hex_eight_digits_is_signed", "$FFFFFFFF", true, -1},
    {"hex_leading_zeros_free", "$000000000FF", true, 255},
    {"hex_nine_digits", "$123456789", false, 0},
    {"max_int", "2147483647", true, 2147483647},
    {"min_int", "-2147483648", true, -2147483647 - 1},
    {"above_max", "2147483648", false, 0},
    {"below_min", "-2147483649", false, 0},
    {"empty", "", false, 0},
    {"blank_only", "  ", false, 0},
    {"trailing_blank", "12 ", false, 0},
    {"lone_sign", "-", false, 0},
    {"lone_dollar", "$", false, 0},
    {"letters", "12a", false, 0},
    {"decimal_point", "1.5", false, 0},
    {"two_signs", "--5", false, 0},
    {"tab_is_not_blank", "\t5", false, 0},
};

void PrintTo(const IntCase &c, std::ostream *os) { *os << c.name; }

class StrToIntTest : public ::testing::TestWithParam<IntCase>
{
};

TEST_P(StrToIntTest, ConvertsOrRaises)
{
    const IntCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (c.ok) {
        EXPECT_EQ(StrToInt(text), c.value);
    } else {
        try {
            StrToInt(text);
            // This point is reached only if no error was raised, and the failure then names the
            // text that was wrongly accepted.
            FAIL() << "no error for '" << c.text << "'";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
        }
    }
}

// Each rule name becomes the test's name, so every name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, StrToIntTest, ::testing::ValuesIn(kIntCases),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(IntToStr, WritesPlainDecimal)
{
    EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
    EXPECT_EQ(IntToStr(-5), QStringLiteral("-5"));
    EXPECT_EQ(IntToStr(2147483647), QStringLiteral("2147483647"));
}

} // namespace
