/*
 * Stacks the pages from top to bottom with one running y, all sharing one width and left edge.
 */
#include "screen_models/print_preview/preview_pages_layout.h"

#include <algorithm>
#include <cmath>

PreviewPagesLayout PreviewPagesLayout::forColumn(int columnWidth, const std::vector<QSize> &pageSizes)
{
    PreviewPagesLayout layout;
    const int width = std::clamp(columnWidth - 2 * kSidePaddingPx, 0, kMaxPageWidthPx);
    // A column of 1000 gives width 760 and left 120; one of 20 gives width 0 and left 12.
    const int left = std::max(kSidePaddingPx, (columnWidth - width) / 2);
    int y = kEndPaddingPx;
    for (const QSize &size : pageSizes) {
        const int height = size.width() > 0 ? static_cast<int>(std::lround(double(width) * size.height() / size.width())) : 0;
        y += kPageMarginPx;
        layout.pages.emplace_back(left, y, width, height);
        y += height + kPageMarginPx;
    }
    layout.height = y + kEndPaddingPx;
    return layout;
}
