/*
 * Checks the helpers of a pill row that wraps or scrolls: counting wrapped lines, switching
 * between lines and strip, and scrolling an item into view.
 */
#include "screen_models/settings/choice_row_strip.h"

#include <gtest/gtest.h>

namespace {

TEST(PillLineCounts, StartsALineWhereTheTopChanges)
{
    EXPECT_EQ(pillLineCounts({}), std::vector<int>{});
    // Tops 0.005 apart share a line, while 0.02 apart starts a new one, so rounding noise does not
    // split a line.
    EXPECT_EQ(pillLineCounts({0, 0.005, 0, 30, 30, 60}), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(pillLineCounts({4, 4.02}), (std::vector<int>{1, 1}));
}

TEST(ChoiceRowStrip, BecomesAStripWhenThePillsWrapAndLinesAgainWithRoomToSpare)
{
    ChoiceRowStrip row;
    EXPECT_FALSE(row.afterWrappedLayout(1, 400)) << "one line stays wrapped";
    EXPECT_TRUE(row.afterWrappedLayout(2, 400));
    EXPECT_TRUE(row.isStrip());

    EXPECT_FALSE(row.afterStripLayout(400, 398)) << "not wider than where it became a strip";
    EXPECT_FALSE(row.afterStripLayout(420, 417)) << "3 pixels to spare are not enough";
    EXPECT_TRUE(row.isStrip());
    // The refused attempt at 420 was remembered, so 10 spare pixels do not help until the row
    // grows beyond 420. This keeps it from flipping back and forth at one width.
    EXPECT_FALSE(row.afterStripLayout(420, 410)) << "no wider than the width remembered last";
    EXPECT_TRUE(row.afterStripLayout(424, 420)) << "4 pixels to spare";
    EXPECT_FALSE(row.isStrip());
    EXPECT_TRUE(row.afterWrappedLayout(3, 300));
}

} // namespace

namespace {

TEST(StripScrollToReveal, MovesTheLeastThatShowsTheItemPreferringItsStart)
{
    struct Case {
        const char *name;
        double scroll, left, right, expected;
    };
    // A viewport 100 wide over a strip that scrolls up to 300.
    const std::vector<Case> cases{
        {"already shown", 50, 60, 120, 50},
        {"beyond the end: its end at the viewport's end", 0, 150, 190, 90},
        {"before the start: its start at the viewport's start", 200, 40, 80, 40},
        {"wider than the viewport: its start wins", 0, 120, 260, 120},
        {"never past the end of the strip", 0, 380, 400, 300},
    };
    // An item ending at 190 needs a scroll of 190 - 100 = 90. One from 120 to 260 cannot fit in
    // 100, so its start is shown. For 380 to 400, the limit of 300 applies.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(stripScrollToReveal(row.scroll, 100, 300, row.left, row.right), row.expected);
    }
}

} // namespace
