/*
 * Checks the cell rectangles and content sizes that ChordHelpBodyLayout computes for a two-column
 * grid of a given width and a one-row strip of a given height.
 */
#include "screen_models/chords/chord_help_body_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(ChordHelpBodyLayout, LaysTheGridOutInTwoSquareColumns)
{
    // The side panel's 229 inside its border: (229 - 8 - 8 - 4) / 2 = 104.
    const ChordHelpBodyLayout grid = ChordHelpBodyLayout::grid(229);
    // Cells are 4 apart, so both columns and rows advance by 108: 8 to 116 across, 4 to 112 down.
    EXPECT_EQ(grid.cell(0), QRect(8, 4, 104, 104));
    EXPECT_EQ(grid.cell(1), QRect(116, 4, 104, 104));
    EXPECT_EQ(grid.cell(2), QRect(8, 112, 104, 104));
    EXPECT_EQ(grid.cell(5), QRect(116, 220, 104, 104));
    // Three rows of tiles and the bottom margin of 12.
    EXPECT_EQ(grid.contentSize(5), QSize(229, 4 + 3 * 104 + 2 * 4 + 12));
    EXPECT_EQ(grid.contentSize(6), grid.contentSize(5));
    EXPECT_EQ(grid.contentSize(0), QSize(229, 0));
    EXPECT_LE(grid.cell(1).right(), 229 - 8);
}

TEST(ChordHelpBodyLayout, LaysTheStripOutInOneRowOfHundredWideCells)
{
    const ChordHelpBodyLayout strip = ChordHelpBodyLayout::strip(106);
    EXPECT_EQ(strip.cell(0), QRect(8, 0, 100, 102));
    EXPECT_EQ(strip.cell(3), QRect(308, 0, 100, 102));
    EXPECT_EQ(strip.contentSize(4), QSize(8 + 400 + 8, 106));
}

TEST(ChordHelpBodyLayout, NeverGivesANegativeCell)
{
    // The margins and gap exceed the width, (10 - 20) / 2 = -5, so the cell size stops at 0.
    EXPECT_EQ(ChordHelpBodyLayout::grid(10).cell(0).size(), QSize(0, 0));
    EXPECT_EQ(ChordHelpBodyLayout::strip(2).cell(0).height(), 0);
}

} // namespace
