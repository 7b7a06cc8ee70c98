/*
 * Tests the two placement rules without any window: titleBarReachable, which decides whether a
 * note's title bar lies wholly on the union of the screens' work areas, and TCascade, which hands
 * out rescue places one at a time. A TCascade remembers what it has handed out, so each case calls
 * next repeatedly and checks the places in order.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "notes/NotePlacement.h"

#include <QRegion>

#include <ostream>
#include <set>
#include <utility>

namespace {

// Two 1280x800 screens side by side, the second starting where the first ends.
const QRect kScreen(0, 0, 1280, 800);
const QRect kRightScreen(1280, 0, 1280, 800);

struct ReachCase
{
    const char *name;
    QList<QRect> areas;
    QRect place;
    bool reachable;
};

void PrintTo(const ReachCase &c, std::ostream *os)
{
    *os << c.name;
}

class TitleBarReachable : public ::testing::TestWithParam<ReachCase>
{
};

TEST_P(TitleBarReachable, OnlyAWholeTitleBarOnTheScreensStays)
{
    const ReachCase &c = GetParam();
    EXPECT_EQ(titleBarReachable(c.place, c.areas), c.reachable);
}

// The title bar is NoteTitleHeight pixels tall: at y 772 it covers rows 772 to 799 and fits, while
// at 773 it reaches row 800 and fails. A bar across both monitors counts, because only the union
// matters. Below the shorter right screen fails even though the taller left one reaches that
// height.
INSTANTIATE_TEST_SUITE_P(Places, TitleBarReachable,
    ::testing::Values(ReachCase{"inside", {kScreen}, QRect(120, 80, 329, 203), true},
        ReachCase{"at_the_corner", {kScreen}, QRect(0, 0, 329, 203), true},
        ReachCase{"title_bar_above_the_screen", {kScreen}, QRect(100, -20, 329, 203), false},
        ReachCase{"title_bar_past_the_right_edge", {kScreen}, QRect(1000, 100, 329, 203), false},
        ReachCase{"title_bar_past_the_left_edge", {kScreen}, QRect(-1, 100, 329, 203), false},
        ReachCase{"only_the_body_below_the_screen", {kScreen}, QRect(100, 772, 329, 203), true},
        ReachCase{"title_bar_reaching_below", {kScreen}, QRect(100, 773, 329, 203), false},
        ReachCase{"on_a_missing_monitor", {kScreen}, QRect(1500, 100, 329, 203), false},
        ReachCase{"on_the_second_monitor", {kScreen, kRightScreen}, QRect(1500, 100, 329, 203), true},
        ReachCase{"across_both_monitors", {kScreen, kRightScreen}, QRect(1100, 100, 329, 203), true},
        ReachCase {
            "below_the_shorter_monitor", {QRect(0, 0, 1280, 1024), kRightScreen}, QRect(1300, 900, 329, 203), false},
        ReachCase{"under_a_panel_at_the_top", {QRect(0, 32, 1280, 768)}, QRect(100, 10, 329, 203), false},
        ReachCase{"wider_than_every_screen", {kScreen}, QRect(0, 0, 1400, 203), false},
        ReachCase{"no_screen", {}, QRect(0, 0, 329, 203), false}),
    [](const ::testing::TestParamInfo<ReachCase> &row) { return std::string(row.param.name); });

struct CascadeCase
{
    const char *name;
    QRect area;
    QList<QSize> sizes;
    QList<QPoint> places;
    QList<QRect> keepClear = {}; // title bars of notes that stay
};

void PrintTo(const CascadeCase &c, std::ostream *os)
{
    *os << c.name;
}

class CascadeTest : public ::testing::TestWithParam<CascadeCase>
{
};

TEST_P(CascadeTest, PlacesEachNoteInTurn)
{
    const CascadeCase &c = GetParam();
    TCascade cascade(c.area);
    ASSERT_EQ(c.sizes.size(), c.places.size());
    for (qsizetype i = 0; i < c.sizes.size(); ++i) {
        SCOPED_TRACE(i);
        // Each call passes the same keepClear list, so every place is checked against the title
        // bars that stay.
        EXPECT_EQ(cascade.next(c.sizes[i], c.keepClear), QRect(c.places[i], c.sizes[i]));
    }
}

const QSize kNote(329, 203);

// Steps are 32 pixels. When the next step would leave the area, a new run starts: at the top, 32
// to the right of the last one, when height runs out; 8 pixels lower at the left edge when width
// runs out. Any place whose whole note overlaps a kept title bar is passed over, and if no place
// is free the plain first places are used.
INSTANTIATE_TEST_SUITE_P(Areas, CascadeTest,
    ::testing::Values(CascadeCase{"down_and_right_from_the_corner", kScreen, {kNote, kNote, kNote},
                          {QPoint(0, 0), QPoint(32, 32), QPoint(64, 64)}},
        CascadeCase{"below_a_panel_on_a_monitor_right_of_another", QRect(1280, 32, 1280, 768), {kNote, kNote},
            {QPoint(1280, 32), QPoint(1312, 64)}},
        CascadeCase{"a_new_run_right_of_the_last", QRect(0, 0, 800, 400), {{300, 350}, {300, 350}, {300, 350}},
            {QPoint(0, 0), QPoint(32, 32), QPoint(64, 0)}},
        CascadeCase{"again_from_the_top_left_lower", QRect(0, 0, 400, 800),
            {{300, 100}, {300, 100}, {300, 100}, {300, 100}, {300, 100}, {300, 100}},
            {QPoint(0, 0), QPoint(32, 32), QPoint(64, 64), QPoint(96, 96), QPoint(0, 8), QPoint(32, 40)}},
        CascadeCase{"larger_than_the_area_at_its_corner", QRect(10, 20, 400, 300), {{600, 500}}, {QPoint(10, 20)}},
        CascadeCase{"passes_over_places_on_a_title_bar_that_stays", kScreen, {kNote, kNote},
                    {QPoint(128, 128), QPoint(160, 160)}, {QRect(100, 100, 329, NoteTitleHeight)}},
        CascadeCase{"a_body_that_stays_may_be_covered", kScreen, {kNote}, {QPoint(0, 0)},
                    {QRect(200, 500, 329, NoteTitleHeight)}},
        CascadeCase{"the_first_place_when_none_is_free", kScreen, {kNote, kNote}, {QPoint(0, 0), QPoint(32, 32)},
                    {kScreen}}),
    [](const ::testing::TestParamInfo<CascadeCase> &row) { return std::string(row.param.name); });

TEST(Cascade, ManyNotesLieOnTheAreaAndEveryTitleBarStaysInSight)
{
    // A hundred notes rescued onto one screen (three times from the
    // corner): each wholly on it, no two at one corner, and of each title
    // bar a part that no later (upper) note covers.
    TCascade cascade(kScreen);
    // The hundred places run off the area's edges several times, so the cascade has to wrap.
    QList<QRect> places;
    for (int i = 0; i < 100; ++i)
        places.append(cascade.next(kNote));
    std::set<std::pair<int, int>> corners;
    for (qsizetype i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(kScreen.contains(places[i]));
        // set::insert returns false in .second for a corner already used.
        EXPECT_TRUE(corners.insert({places[i].x(), places[i].y()}).second);
        QRegion titleBar(places[i].x(), places[i].y(), places[i].width(), NoteTitleHeight);
        // Every later note is subtracted, because later notes lie above earlier ones.
        for (qsizetype later = i + 1; later < places.size(); ++later)
            titleBar -= places[later];
        EXPECT_FALSE(titleBar.isEmpty());
    }
}

} // namespace
