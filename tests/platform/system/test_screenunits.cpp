#include <gtest/gtest.h>

#include "platform/system/ScreenUnits.h"

#include <ostream>

namespace {

// One 1280 x 800 logical screen at the origin, by its scale factor.
QList<ScreenScale> oneScreen(qreal factor)
{
    return {{QRect(0, 0, 1280, 800), factor}};
}

// QT_SCREEN_SCALE_FACTORS="1;2" on two 1920 x 1200 monitors side by side:
// the second keeps its top-left corner and halves the rest.
const QList<ScreenScale> kMixed = {{QRect(0, 0, 1920, 1200), 1}, {QRect(1920, 0, 960, 600), 2}};
// The primary right of a monitor at negative coordinates, both at 2x.
const QList<ScreenScale> kLeftOfPrimary = {{QRect(0, 0, 1280, 800), 2}, {QRect(-2560, 0, 1280, 800), 2}};

struct UnitCase
{
    const char *name;
    QList<ScreenScale> screens;
    QPoint logical;
    QPoint device;
};

void PrintTo(const UnitCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScreenUnitsTest : public ::testing::TestWithParam<UnitCase>
{
};

TEST_P(ScreenUnitsTest, LogicalAndDevicePixelsMapBothWays)
{
    const UnitCase &c = GetParam();
    EXPECT_EQ(deviceFromLogical(c.logical, c.screens), c.device);
    EXPECT_EQ(logicalFromDevice(c.device, c.screens), c.logical);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScreenUnitsTest,
    ::testing::Values(UnitCase{"unscaled", oneScreen(1), QPoint(120, 80), QPoint(120, 80)},
        UnitCase{"xft_dpi_192", oneScreen(2), QPoint(120, 80), QPoint(240, 160)},
        UnitCase{"xft_dpi_144", oneScreen(1.5), QPoint(120, 80), QPoint(180, 120)},
        UnitCase{"scale_factor_1_25", oneScreen(1.25), QPoint(120, 80), QPoint(150, 100)},
        UnitCase{"negative_place_at_2x", oneScreen(2), QPoint(-20, -8), QPoint(-40, -16)},
        UnitCase{"mixed_first_monitor", kMixed, QPoint(700, 300), QPoint(700, 300)},
        UnitCase{"mixed_second_monitor_keeps_its_corner", kMixed, QPoint(1920 + 100, 50), QPoint(1920 + 200, 100)},
        UnitCase{"monitor_left_of_the_primary", kLeftOfPrimary, QPoint(-2560 + 100, 40), QPoint(-2560 + 200, 80)}),
    [](const ::testing::TestParamInfo<UnitCase> &row) { return std::string(row.param.name); });

TEST(ScreenUnits, DevicePixelsBetweenLogicalOnesRoundToTheNearest)
{
    // 151 device pixels at 1.25 are 120.8 logical ones.
    EXPECT_EQ(logicalFromDevice(QPoint(151, 99), oneScreen(1.25)), QPoint(121, 79));
    // 241 at 2x: 120.5 goes away from zero.
    EXPECT_EQ(logicalFromDevice(QPoint(241, 0), oneScreen(2)), QPoint(121, 0));
}

TEST(ScreenUnits, EveryLogicalPlaceComesBackFromTheServerUnchanged)
{
    // What the notes file holds goes to the X server and back at every start.
    for (const qreal factor : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        const QList<ScreenScale> screens = oneScreen(factor);
        for (int v = -64; v <= 1300; v += 7) {
            const QPoint logical(v, 800 - v);
            ASSERT_EQ(logicalFromDevice(deviceFromLogical(logical, screens), screens), logical)
                << "factor " << factor << " at " << v;
        }
    }
}

TEST(ScreenUnits, APointOnNoScreenGoesByThePrimary)
{
    // A window pushed off every monitor still maps, by the first screen's factor.
    EXPECT_EQ(logicalFromDevice(QPoint(9000, -400), kLeftOfPrimary), QPoint(4500, -200));
    EXPECT_EQ(deviceFromLogical(QPoint(4500, -200), kLeftOfPrimary), QPoint(9000, -400));
    EXPECT_EQ(logicalFromDevice(QPoint(5, 6), {}), QPoint(5, 6));
}

} // namespace
