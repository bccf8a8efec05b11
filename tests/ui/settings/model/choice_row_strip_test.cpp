/*
 * Checks how pills are counted into lines from their top positions, and when a row switches
 * between wrapped lines and a strip.
 */
#include "ui/settings/model/choice_row_strip.h"

#include <gtest/gtest.h>

namespace {

TEST(PillLineCounts, StartsALineWhereTheTopChanges)
{
    EXPECT_EQ(pillLineCounts({}), std::vector<int>{});
    // Tops 0.005 apart share a line, while 0.02 apart starts a new one.
    EXPECT_EQ(pillLineCounts({0, 0.005, 0, 30, 30, 60}), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(pillLineCounts({4, 4.02}), (std::vector<int>{1, 1}));
}

TEST(ChoiceRowStrip, BecomesAStripWhenThePillsWrapAndLinesAgainWithRoomToSpare)
{
    ChoiceRowStrip row;
    EXPECT_FALSE(row.afterWrappedLayout(1, 400)) << "one line stays wrapped";
    EXPECT_TRUE(row.afterWrappedLayout(2, 400));
    EXPECT_TRUE(row.isStrip());

    // The arguments are the available width and the pills' width. The refused try at 420 is
    // remembered, so 10 spare pixels at 420 do not help, but 424 does.
    EXPECT_FALSE(row.afterStripLayout(400, 398)) << "not wider than where it became a strip";
    EXPECT_FALSE(row.afterStripLayout(420, 417)) << "3 pixels to spare are not enough";
    EXPECT_TRUE(row.isStrip());
    EXPECT_FALSE(row.afterStripLayout(420, 410)) << "no wider than the width remembered last";
    EXPECT_TRUE(row.afterStripLayout(424, 420)) << "4 pixels to spare";
    EXPECT_FALSE(row.isStrip());
    EXPECT_TRUE(row.afterWrappedLayout(3, 300));
}

} // namespace
