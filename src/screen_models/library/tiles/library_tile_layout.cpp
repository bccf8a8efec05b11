/*
 * Turns an art size step and a page width into a column count, a tile width and a tile height.
 * Each text line's slot is computed from its font size, so the height needs no text to be laid
 * out; the width is settled first because it decides which text lines count.
 */
#include "screen_models/library/tiles/library_tile_layout.h"

#include "settings/library_art_size.h"

#include <algorithm>

double libraryTextLineSlot(double fontPx, double textScale, double minimumPx)
{
    return std::max(minimumPx, fontPx * textScale * 1.3);
}

double libraryTileTextBlockHeight(double textScale, double tileWidth)
{
    double height = libraryTextLineSlot(13.5, textScale) + 11;
    if (tileWidth >= kLibraryTileSubtitleMinPx)
        height += libraryTextLineSlot(10.5, textScale);
    if (tileWidth >= kLibraryTileBottomRowMinPx)
        height += libraryTextLineSlot(10, textScale, 22);
    return height;
}

LibraryGridLayout libraryGridLayoutFor(int step, double width, double textScale)
{
    const int columns = columnsFor(libraryTileSizeForStep(step), width);
    if (columns < 0)
        return LibraryGridLayout{-1, 0, 0};
    // Two columns at width 400 give (400 - 24 - 10) / 2 = 183 px; at text scale 1 the extent is
    // 183 + 28.55 + 22 = 233.55, without a subtitle slot as 183 is below 190. The floor of 0 keeps
    // a very narrow page from a negative width.
    const double tileWidth = std::max(
        0.0, (width - 2 * kLibraryGridMarginPx - (columns - 1) * kLibraryGridGapPx) / columns);
    return LibraryGridLayout{columns, tileWidth, tileWidth + libraryTileTextBlockHeight(textScale, tileWidth)};
}
