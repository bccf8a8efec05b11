#pragma once

#include <QRect>
#include <QSize>
#include <vector>

// Where the pages of a preview sit in a column: each page as wide as the column allows inside
// 12 px of side padding but at most 760, centred, with its own proportions; 6 px of padding above
// and below the pages and 8 px of margin above and below each page.
struct PreviewPagesLayout {
    static constexpr int kMaxPageWidthPx = 760;
    static constexpr int kSidePaddingPx = 12;
    static constexpr int kEndPaddingPx = 6;
    static constexpr int kPageMarginPx = 8;

    std::vector<QRect> pages;
    int height = 0; // of the whole column, paddings included

    // `pageSizes` gives each page's proportions (any unit); a page without area takes none.
    static PreviewPagesLayout forColumn(int columnWidth, const std::vector<QSize> &pageSizes);
};
