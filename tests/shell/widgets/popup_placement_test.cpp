/*
 * Compares popupPositionInWindow with positions worked out by hand, and checks that each popup
 * which can fit lies wholly inside the window.
 */
#include "shell/widgets/popup_placement.h"

#include <gtest/gtest.h>

namespace {

// A 260 x 160 popup beside a 100 x 40 anchor in an 800 x 600 window.
TEST(PopupPlacement, APopupOpensInsideTheWindow)
{
    const QSize popup(260, 160);
    const QSize window(800, 600);
    struct Case {
        const char *where;
        QRect anchor;
        QPoint position;
    };
    // A gap of 4 is passed below: under the first anchor y is 100 + 40 + 4 = 144, above the third
    // it is 500 - 4 - 160 = 336, and at the right edge x is 800 - 260 = 540.
    const Case cases[] = {
        {"room below and to the right: under the anchor", QRect(100, 100, 100, 40), QPoint(100, 144)},
        {"at the right edge: moved left to end at the window's edge", QRect(690, 100, 100, 40), QPoint(540, 144)},
        {"near the bottom: above the anchor", QRect(100, 500, 100, 40), QPoint(100, 336)},
        {"bottom right corner: above and moved left", QRect(700, 550, 100, 40), QPoint(540, 386)},
        {"a point anchor 200 above the bottom", QRect(280, 400, 0, 0), QPoint(280, 404)},
    };
    for (const Case &c : cases) {
        const QPoint at = popupPositionInWindow(c.anchor, popup, window, 4);
        EXPECT_EQ(at, c.position) << c.where;
        EXPECT_TRUE(QRect(QPoint(0, 0), window).contains(QRect(at, popup))) << c.where;
    }
    EXPECT_EQ(popupPositionInWindow(QRect(10, 10, 10, 10), QSize(900, 700), window), QPoint(0, 0)) << "larger than the window";
}

} // namespace
