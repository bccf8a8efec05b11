/*
 * Checks the arithmetic that places a coach mark, using plain rectangles and no widgets. The
 * targets are united, placeCoachMark makes the hole from that and chooses the card's side, width
 * and position, and the arrow box is then worked out from the placement and the bob. The input
 * region and the footer's row test are separate calculations on sizes. Much of the data sits right
 * at a limit, so a change by one pixel shows up.
 */
#include "shell/tour/model/coach_mark_geometry.h"

#include <gtest/gtest.h>

namespace {

const QSizeF kWindow(1000, 700);

TEST(CoachMarkGeometry, TheHoleGoesAroundEveryTarget)
{
    // Without targets there is no rectangle at all, rather than an empty one.
    EXPECT_FALSE(coachMarkTargetsUnion({}));
    EXPECT_EQ(coachMarkTargetsUnion({QRectF(10, 20, 30, 40)}), QRectF(10, 20, 30, 40));
    // The Rodo Dad's two action rows, one under the other.
    EXPECT_EQ(coachMarkTargetsUnion({QRectF(100, 300, 200, 40), QRectF(80, 350, 180, 40)}), QRectF(80, 300, 220, 90));

    const CoachMarkPlacement placement = placeCoachMark(QRectF(100, 300, 200, 40), kWindow);
    EXPECT_EQ(placement.hole, QRectF(94, 294, 212, 52));
}

// A control at the window's edge (the editor's back button, the chart's top bar) keeps the hole's
// outline whole inside the window.
TEST(CoachMarkGeometry, TheHoleStaysAnOutlineInsideTheWindow)
{
    struct Case {
        QRectF target;
        QRectF hole;
    };
    // The target grows by 6 on each side and is then cut to 3 inside the window. For the first
    // case -6 to 50 becomes 3 to 50, so 47 remain; for the second 950 to 1006 becomes 950 to 997,
    // 47 again.
    const Case cases[] = {
        {QRectF(0, 0, 44, 44), QRectF(3, 3, 47, 47)},
        {QRectF(956, 656, 44, 44), QRectF(950, 650, 47, 47)},
        {QRectF(2, 300, 100, 40), QRectF(3, 294, 105, 52)},
        {QRectF(500, 300, 100, 40), QRectF(494, 294, 112, 52)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placeCoachMark(c.target, kWindow).hole, c.hole) << c.target.x() << "," << c.target.y();
}

TEST(CoachMarkGeometry, TheCardAndArrowGoAboveAHoleNearTheBottom)
{
    struct Case {
        double targetTop;
        bool below;
    };
    // The hole's bottom is the target's bottom (top + 40) + 6; below needs 200 under it.
    const Case cases[] = {{100, true}, {454, true}, {455, false}, {640, false}};
    // A top of 454 puts the hole's bottom at 500 and leaves exactly 200 of 700, which still counts
    // as below; 455 leaves 199 and flips the card.
    for (const Case &c : cases) {
        const CoachMarkPlacement placement = placeCoachMark(QRectF(400, c.targetTop, 100, 40), kWindow);
        EXPECT_EQ(placement.belowHole, c.below) << c.targetTop;
        const QRectF arrow = coachMarkArrowBox(placement, kWindow.width(), 0.5);
        // cardEdgeY is the card's edge facing the hole: its top when below, its bottom when above.
        // A bob of 0.5 is half of the 8 pixel swing, hence the 4.
        if (c.below) {
            EXPECT_EQ(placement.cardEdgeY, placement.hole.bottom() + 48);
            EXPECT_EQ(arrow.top(), placement.hole.bottom() + 4);
        } else {
            EXPECT_EQ(placement.cardEdgeY, placement.hole.top() - 48);
            EXPECT_EQ(arrow.bottom(), placement.hole.top() - 4);
        }
    }
}

TEST(CoachMarkGeometry, TheCardIsCentredOnTheHoleAndKeptInTheWindow)
{
    struct Case {
        double windowWidth;
        double holeCentreX;
        double width;
        double left;
    };
    // The card is at most 460 wide and keeps 16 free at the sides. Centred on 500 it starts at 500
    // - 230 = 270; at the right edge it is held at 1000 - 16 - 460 = 524. A window of 360 leaves
    // 360 - 32 = 328.
    const Case cases[] = {
        {1000, 500, 460, 270},  // centred
        {1000, 30, 460, 16},    // pushed off the left edge
        {1000, 990, 460, 524},  // pushed off the right edge
        {360, 300, 328, 16},    // narrow: 16 free on each side
        {20, 10, 0, 16},        // narrower than the margins: no negative width
    };
    for (const Case &c : cases) {
        const QRectF target(c.holeCentreX - 10, 100, 20, 20);
        const CoachMarkPlacement placement = placeCoachMark(target, QSizeF(c.windowWidth, 700));
        EXPECT_EQ(placement.cardWidth, c.width) << c.windowWidth << " " << c.holeCentreX;
        EXPECT_EQ(placement.cardLeft, c.left) << c.windowWidth << " " << c.holeCentreX;
    }
}

TEST(CoachMarkGeometry, TheArrowBobsEightAroundItsPlaceAndStaysInTheWindow)
{
    const CoachMarkPlacement below = placeCoachMark(QRectF(400, 100, 100, 40), kWindow);
    // At bob 0 the arrow touches the hole, at 1 it is 8 away. Its box is 28 by 40, so it starts 14
    // left of the hole's centre.
    EXPECT_EQ(coachMarkArrowBox(below, 1000, 0).top(), below.hole.bottom());
    EXPECT_EQ(coachMarkArrowBox(below, 1000, 1).top(), below.hole.bottom() + 8);
    EXPECT_EQ(coachMarkArrowBox(below, 1000, 0).left(), 450 - 14);
    EXPECT_EQ(coachMarkArrowBox(below, 1000, 0).size(), QSizeF(28, 40));

    const CoachMarkPlacement above = placeCoachMark(QRectF(400, 600, 100, 40), kWindow);
    EXPECT_EQ(coachMarkArrowBox(above, 1000, 0).top(), above.hole.top() - 40);
    // Above the hole the bob moves the arrow up, again away from the hole.
    EXPECT_EQ(coachMarkArrowBox(above, 1000, 1).top(), above.hole.top() - 48);

    struct Case {
        double windowWidth;
        double holeCentreX;
        double left;
    };
    // The arrow keeps 8 from the window's edges, so at the right it stops at 1000 - 8 - 28 = 964.
    // The last two windows are narrower than 28 + 2 * 8 = 44, so it stays centred there, even if
    // that gives 10 - 14 = -4.
    const Case cases[] = {{1000, 2, 8}, {1000, 999, 964}, {40, 20, 6}, {20, 10, -4}};
    for (const Case &c : cases) {
        const CoachMarkPlacement placement = placeCoachMark(QRectF(c.holeCentreX - 5, 100, 10, 10), QSizeF(c.windowWidth, 700));
        EXPECT_EQ(coachMarkArrowBox(placement, c.windowWidth, 0).left(), c.left) << c.windowWidth << " " << c.holeCentreX;
    }
}

TEST(CoachMarkGeometry, TheBobGoesUpAndBackEveryNineHundredMilliseconds)
{
    EXPECT_DOUBLE_EQ(coachMarkArrowBob(0), 0);
    EXPECT_NEAR(coachMarkArrowBob(450), 0.5, 1e-3);
    EXPECT_DOUBLE_EQ(coachMarkArrowBob(900), 1);
    EXPECT_NEAR(coachMarkArrowBob(1350), 0.5, 1e-3);
    EXPECT_DOUBLE_EQ(coachMarkArrowBob(1800), 0);
    // The phase repeats every 1800 ms, so after a thousand rounds 900 ms is the far point again.
    EXPECT_DOUBLE_EQ(coachMarkArrowBob(1800 * 1000 + 900), 1);
    // A steady movement would have reached 0.1 after a tenth of the way; less than half of that
    // shows the slow start.
    EXPECT_LT(coachMarkArrowBob(90), 0.1 * 0.5) << "eased: slow at the start";
}

TEST(CoachMarkGeometry, TheArrowPointsUpOrDown)
{
    const QPolygonF up = coachMarkArrowShape(QSizeF(28, 40), true);
    // The tip is the first point of the polygon. Near the wide end, x 14 lies in the shaft and x 2
    // beside it, which fixes the direction.
    EXPECT_EQ(up.first(), QPointF(14, 0));
    EXPECT_EQ(up.boundingRect(), QRectF(0, 0, 28, 40));
    EXPECT_TRUE(up.containsPoint(QPointF(14, 38), Qt::OddEvenFill)) << "the shaft";
    EXPECT_FALSE(up.containsPoint(QPointF(2, 38), Qt::OddEvenFill));

    const QPolygonF down = coachMarkArrowShape(QSizeF(28, 40), false);
    EXPECT_EQ(down.first(), QPointF(14, 40));
    EXPECT_TRUE(down.containsPoint(QPointF(14, 2), Qt::OddEvenFill));
    EXPECT_FALSE(down.containsPoint(QPointF(2, 2), Qt::OddEvenFill));
}

TEST(CoachMarkGeometry, InputIsTakenEverywhereButInTheHole)
{
    const QRectF target(400, 300, 100, 40);
    // The hole is (394, 294, 112, 52). Four of the points outside lie just past one of its sides,
    // such as (450, 290), which is 4 above the top.
    const QRectF hole = placeCoachMark(target, kWindow).hole;
    const QRegion input = coachMarkInputRegion(hole, kWindow);
    for (const QPoint inside : {QPoint(450, 320), QPoint(400, 300), QPoint(499, 339)})
        EXPECT_FALSE(input.contains(inside)) << "the target works: " << inside.x() << "," << inside.y();
    for (const QPoint outside : {QPoint(0, 0), QPoint(999, 699), QPoint(450, 290), QPoint(390, 320), QPoint(510, 320), QPoint(450, 350)})
        EXPECT_TRUE(input.contains(outside)) << "barrier: " << outside.x() << "," << outside.y();
}

TEST(CoachMarkGeometry, TheFooterStacksWhenItsButtonsDoNotFit)
{
    // Counter 30, Skip 30 -> 64 (its minimum), Back 40 -> 64, Next 30 -> 78: 30 + 4 + 64 + 64 + 78 + 2 * 4.
    const CoachMarkFooterWidths widths{30, {30, 40}, 30};
    // The sum above is 248: an exact fit stays in one row, one pixel less stacks.
    EXPECT_TRUE(coachMarkFooterFitsOneRow(widths, 248));
    EXPECT_FALSE(coachMarkFooterFitsOneRow(widths, 247));
    // Above their minimum the buttons grow with their text, 60 to 84 and 50 to 98. With two
    // buttons there is one gap of 4 between them.
    const CoachMarkFooterWidths wide{30, {60}, 50};
    EXPECT_TRUE(coachMarkFooterFitsOneRow(wide, 30 + 4 + 84 + 98 + 4));
    EXPECT_FALSE(coachMarkFooterFitsOneRow(wide, 30 + 4 + 84 + 98 + 3));
}

} // namespace
