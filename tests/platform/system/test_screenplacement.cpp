/*
 * Checks centredRect, which places a rectangle of a given size in the middle of a screen rectangle
 * given in global coordinates. The screens include ones offset by other monitors and ones at
 * negative coordinates, plus odd remainders, an oversized window and an empty size. Each parameter
 * row names its case, and gtest uses that name both in test names and when printing a failing row.
 */
#include <gtest/gtest.h>

#include "platform/system/WindowTraits.h"

#include <ostream>

namespace {

struct CentringCase
{
    const char *name;
    QRect screen;
    QSize size;
    QRect expected;
};

// gtest calls this to show a failing parameter, so only the case name is printed instead of raw
// bytes.
void PrintTo(const CentringCase &c, std::ostream *os)
{
    *os << c.name;
}

class CentredRectTest : public ::testing::TestWithParam<CentringCase>
{
};

TEST_P(CentredRectTest, LiesInTheMiddleOfTheScreenWhereverItStarts)
{
    const CentringCase &c = GetParam();
    // Left is screen left plus (screen width minus width) / 2, truncated; for example 0 + (1920 -
    // 555) / 2 = 682 and 10 + (101 - 10) / 2 = 55. An oversized window gives a negative half, as
    // in 100 + (400 - 600) / 2 = 0.
    EXPECT_EQ(centredRect(c.screen, c.size), c.expected);
}

// The editor is 555 x 498.
INSTANTIATE_TEST_SUITE_P(
    Screens, CentredRectTest,
    ::testing::Values(
        CentringCase{"primary_at_origin", QRect(0, 0, 1920, 1080), QSize(555, 498), QRect(682, 291, 555, 498)},
        CentringCase{"primary_right_of_a_second_monitor", QRect(1280, 0, 1920, 1080), QSize(555, 498),
                     QRect(1962, 291, 555, 498)},
        CentringCase{"primary_below_a_second_monitor", QRect(0, 1024, 1280, 1024), QSize(555, 498),
                     QRect(362, 1287, 555, 498)},
        CentringCase{"primary_right_of_a_monitor_at_negative_x", QRect(-1920, -200, 1920, 1080), QSize(555, 498),
                     QRect(-1238, 91, 555, 498)},
        CentringCase{"odd_remainders_round_towards_the_corner", QRect(10, 20, 101, 51), QSize(10, 10),
                     QRect(55, 40, 10, 10)},
        CentringCase{"larger_than_the_screen_overhangs_evenly", QRect(100, 0, 400, 300), QSize(600, 500),
                     QRect(0, -100, 600, 500)},
        CentringCase{"empty_size_is_the_centre_point", QRect(1280, 0, 1920, 1080), QSize(0, 0),
                     QRect(2240, 540, 0, 0)}),
    [](const ::testing::TestParamInfo<CentringCase> &row) { return std::string(row.param.name); });

} // namespace
