/*
 * Checks the sizes of the library's tiles: the height of the text under a tile and the columns
 * that fit a width. The grid layout takes its tile height from the text block height, so the two
 * must agree.
 */
#include "screen_models/library/tiles/library_tile_layout.h"

#include <gtest/gtest.h>

TEST(LibraryTileLayout, TextBlockGrowsByLineAtTheTileWidthThresholds)
{
    struct Case {
        double textScale;
        double tileWidth;
        double height;
    };
    // Font size times line height gives 17.55 and 13.65. At scale 1 and width 190 the block is
    // 17.55 + 11 + 13.65 + 22 = 64.2.
    const double title = 13.5 * 1.3;
    const double subtitle = 10.5 * 1.3;
    const std::vector<Case> cases = {
        {1.0, 95, title + 11},                        // title only
        {1.0, 96, title + 11 + 22},                   // the bottom row, at its 22 px minimum
        {1.0, 189, title + 11 + 22},                  // no subtitle yet
        {1.0, 190, title + 11 + subtitle + 22},       // every line
        {2.0, 190, 2 * title + 11 + 2 * subtitle + 26}, // the bottom row above its minimum
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(libraryTileTextBlockHeight(c.textScale, c.tileWidth), c.height) << c.textScale << " " << c.tileWidth;
}

TEST(LibraryTileLayout, GridAndListLayoutsForAWidth)
{
    // Three tiles of 252 take 756 of the 800. At 252 every text line shows, so the extent is 252 +
    // 64.2 = 316.2.
    const LibraryGridLayout grid = libraryGridLayoutFor(5, 800, 1.0);
    EXPECT_EQ(grid.columns, 3);
    EXPECT_DOUBLE_EQ(grid.tileWidth, 252);
    EXPECT_DOUBLE_EQ(grid.tileExtent, 252 + libraryTileTextBlockHeight(1.0, 252));
    EXPECT_FALSE(grid.isList());

    const LibraryGridLayout narrow = libraryGridLayoutFor(8, 200, 1.0); // one column fills the width
    EXPECT_EQ(narrow.columns, 1);
    EXPECT_DOUBLE_EQ(narrow.tileWidth, 176);

    EXPECT_TRUE(libraryGridLayoutFor(0, 800, 1.0).isList());
}
