#pragma once

#include <QRect>

// Where the chord help tiles go. Beside the chart: two columns of square cells, 4 apart in both
// directions, inside margins of 8 left and right, 4 above and 12 below, scrolling down. Below
// the chart: one row of cells 100 wide, inside margins of 8 left and right and 4 below,
// scrolling sideways. Whole pixels, so that neighbouring cells never overlap.
class ChordHelpBodyLayout {
public:
    static ChordHelpBodyLayout grid(int width);
    static ChordHelpBodyLayout strip(int height);

    QRect cell(int index) const;
    // The size of the scrolled content holding `count` tiles.
    QSize contentSize(int count) const;

private:
    ChordHelpBodyLayout(bool grid, int extent);

    bool m_grid;
    int m_extent; // the width of the grid, or the height of the strip
};
