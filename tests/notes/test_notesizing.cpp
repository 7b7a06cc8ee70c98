/*
 * Tests the note-resizing helpers against fixed tables. snapToGrid maps one coordinate, and
 * snapSizingRect snaps only the edges that a given grip moves. sizedRect applies a drag delta to a
 * start rectangle, snaps the moved edges and keeps the minimum note size. Each row runs under
 * SCOPED_TRACE, so a failing row reports its own input.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "notes/NoteSizing.h"

namespace {

TEST(NoteSizing, SnapToGrid)
{
    const struct
    {
        // Each row pairs an input coordinate with the value the grid gives back. The rows pin that
        // negative inputs such as -5 and -6 come back unchanged, and that 1 and 3 go to 0 while 4
        // goes to 8.
        int v, snapped;
    } cases[] = {
        {99, 96}, {100, 104}, {101, 104}, {104, 104}, {-5, -5}, {-6, -6}, {0, 0}, {1, 0}, {3, 0},
        {4, 8},   {7, 8},     {1005, 1008}, {1003, 1000}, {8, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(snapToGrid(c.v), c.snapped);
    }
}

TEST(NoteSizing, OnlyDraggedEdgesSnap)
{
    // Left 3, top 5, right 1005 and bottom 1003 all lie off the grid. After snapping, each row
    // therefore shows exactly which edges its grip moved: 3 becomes 0, 5 becomes 8, 1005 becomes
    // 1008 and 1003 becomes 1000.
    const EdgeRect r{3, 5, 1005, 1003};
    const struct
    {
        int edge;
        EdgeRect expected;
    } cases[] = {
        {EdgeLeft, {0, 5, 1005, 1003}},        {EdgeRight, {3, 5, 1008, 1003}},
        {EdgeTop, {3, 8, 1005, 1003}},         {EdgeTopLeft, {0, 8, 1005, 1003}},
        {EdgeTopRight, {3, 8, 1008, 1003}},    {EdgeBottom, {3, 5, 1005, 1000}},
        {EdgeBottomLeft, {0, 5, 1005, 1000}},  {EdgeBottomRight, {3, 5, 1008, 1000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(snapSizingRect(c.edge, r), c.expected);
    }
}

TEST(NoteSizing, DraggingAGrip)
{
    // The edges are exclusive. EdgeRight with delta -595 puts the right edge at 1600 - 595 = 1005,
    // which snaps to 1008. For top_left, 99 and 100 snap to 96 and 104, giving 1600 - 96 = 1504 by
    // 900 - 104 = 796.
    const QRect start(0, 0, 1600, 900);
    const struct
    {
        const char *name;
        int edge;
        QPoint delta;
        QRect expected;
    } cases[] = {
        {"right_edge_at_1005_becomes_1008", EdgeRight, {-595, 0}, QRect(0, 0, 1008, 900)},
        {"left_edge_at_1003_becomes_1000", EdgeLeft, {1003, 0}, QRect(1000, 0, 600, 900)},
        {"left_edge_at_minus_6_stays", EdgeLeft, {-6, 0}, QRect(-6, 0, 1606, 900)},
        {"bottom_right_snaps_both", EdgeBottomRight, {2, 3}, QRect(0, 0, 1600, 904)},
        {"top_edge_at_5_becomes_8", EdgeTop, {0, 5}, QRect(0, 8, 1600, 892)},
        {"top_left_at_99_and_100", EdgeTopLeft, {99, 100}, QRect(96, 104, 1504, 796)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizedRect(c.edge, start, c.delta), c.expected);
    }
}

TEST(NoteSizing, MinimumHoldsAfterSnapping)
{
    // Start spans x 100..605 and y 100..423. Most rows drag an edge far past the opposite one, and
    // the last stops just short of the minimum width. The rows check only the bounds, not exact
    // sizes.
    const QRect start(100, 100, 505, 323);
    const struct
    {
        const char *name;
        int edge;
        QPoint delta;
    } cases[] = {
        {"right_far_left", EdgeRight, {-2000, 0}},
        {"left_far_right", EdgeLeft, {2000, 0}},
        {"top_far_down", EdgeTop, {0, 2000}},
        {"bottom_far_up", EdgeBottom, {0, -2000}},
        {"corner_collapsed", EdgeBottomRight, {-505, -323}},
        {"top_left_collapsed", EdgeTopLeft, {505, 323}},
        {"right_to_just_below_minimum", EdgeRight, {-406, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect r = sizedRect(c.edge, start, c.delta);
        EXPECT_GE(r.width(), MinNoteWidth);
        EXPECT_GE(r.height(), MinNoteHeight);
        // The edges that were not dragged stay where they were.
        if (c.edge == EdgeRight || c.edge == EdgeBottom || c.edge == EdgeBottomRight) {
            // For grips on the right or bottom, the top-left corner must not move, even when the
            // minimum size is enforced.
            EXPECT_EQ(r.topLeft(), start.topLeft());
        }
        if (c.edge == EdgeLeft || c.edge == EdgeTop || c.edge == EdgeTopLeft) {
            // For grips on the left or top, the minimum is kept by holding the far corner, so the
            // clamped edge is the dragged one.
            EXPECT_EQ(r.bottomRight(), start.bottomRight());
        }
    }
}

} // namespace
