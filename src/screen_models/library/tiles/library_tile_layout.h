#pragma once

// The library grid's arithmetic: tiles have a fixed extent (the tile width plus a text block whose
// height follows the text scale without measuring text), so the navigator can lay out lazily.

// Below this width a tile shows only its title line and has no bottom row (so no menu button).
inline constexpr int kLibraryTileBottomRowMinPx = 96;
// From this width a tile shows its subtitle line.
inline constexpr int kLibraryTileSubtitleMinPx = 190;
// From this width a tile's bottom row shows its meta text.
inline constexpr int kLibraryTileMetaMinPx = 150;

// The height of a text line of font size `fontPx`: max(minimum, fontPx x textScale x 1.3).
double libraryTextLineSlot(double fontPx, double textScale, double minimumPx = 0);

// Title slot (13.5 px), 11 px of padding, the subtitle slot (10.5 px) from 190 px and the bottom
// row slot (10 px, at least 22 px) from 96 px.
double libraryTileTextBlockHeight(double textScale, double tileWidth);

// How a library page lays out its items at a width: list rows, or columns of square tiles.
struct LibraryGridLayout {
    int columns = 1;
    double tileWidth = 0;  // grids only
    double tileExtent = 0; // grids only: the tile width plus the text block
    bool isList() const { return columns < 0; }
};

// The layout of a step (0 = list) at width W: n = columnsFor, w = (W - 24 - (n - 1) x 10) / n.
LibraryGridLayout libraryGridLayoutFor(int step, double width, double textScale);
