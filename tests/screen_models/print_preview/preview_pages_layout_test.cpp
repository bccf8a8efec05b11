/*
 * Checks the rectangles and total height computed for stacked preview pages in columns of several
 * widths.
 */
#include "screen_models/print_preview/preview_pages_layout.h"

#include <gtest/gtest.h>

TEST(PreviewPagesLayout, PagesAreAtMost760WideCentredWithTheirPaddingsAndMargins)
{
    const QSize letter(612, 792);
    struct Case {
        const char *name;
        int column;
        std::vector<QSize> pages;
        std::vector<QRect> rects;
        int height;
    };
    // The heights fit 12 of outer padding plus 16 of margins per page: two letter pages give 12 +
    // 2 * (16 + 984) = 2012. Widths lose 12 on each side: 400 - 24 = 376, and 376 * 792 / 612
    // rounds to 487. Column 10 would go negative and stops at 0.
    const std::vector<Case> cases{
        // 760 wide: 760 * 792 / 612 = 983.5, rounded to 984.
        {"wide column: centred at 760", 1000, {letter, letter}, {QRect(120, 14, 760, 984), QRect(120, 1014, 760, 984)}, 2012},
        {"narrow column: inside the side padding", 400, {letter}, {QRect(12, 14, 376, 487)}, 515},
        {"a page of other proportions keeps them", 784, {QSize(792, 612)}, {QRect(12, 14, 760, 587)}, 615},
        {"a page without area takes no room", 784, {QSize(0, 0)}, {QRect(12, 14, 760, 0)}, 28},
        {"no pages: the paddings", 784, {}, {}, 12},
        {"a column narrower than the padding", 10, {letter}, {QRect(12, 14, 0, 0)}, 28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewPagesLayout layout = PreviewPagesLayout::forColumn(c.column, c.pages);
        EXPECT_EQ(layout.pages, c.rects);
        EXPECT_EQ(layout.height, c.height);
    }
}
