/*
 * Checks the arithmetic that places a docked player inside an area, first through the free
 * functions and then through a drag that combines them. A place is stored as a fraction of the
 * dock's free travel, so it survives a change of the area's size. The last test covers the text
 * form of playback times.
 */
#include "media/dock_geometry.h"
#include "media/docked_player_drag.h"

#include "media/playback_time.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// With an inset of 4 on each side, the dock's corner can travel 800 - 8 - 340 = 452 across and 600
// - 8 - 98 = 494 down. The expected values below follow from these two numbers.
const QSizeF kArea{800, 600};
const QSizeF kDock{340, 98};

TEST(DockGeometry, ADropNearAnEdgeSnapsToItAndTheMiddleStays)
{
    // Drag area 4..796 x 4..596; the dock's corner travels 4..456 across and 4..498 down.
    struct Case {
        const char *name;
        QPointF drop;
        QPointF placed;
    };
    // The first two cases bracket the snapping distance: 20 px snaps, 25 px does not. Each axis
    // snaps on its own.
    const Case cases[] = {
        {"20 px from the left edge", {24, 300}, {4, 300}},
        {"25 px from the left edge", {29, 300}, {29, 300}},
        {"in the middle", {200, 250}, {200, 250}},
        {"20 px from the right and bottom", {436, 478}, {456, 498}},
        {"within reach of the top", {456, 10}, {456, 4}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dockGeometry::snap(c.drop, kArea, kDock), c.placed) << c.name;
}

TEST(DockGeometry, StoredFractionsReproduceThePlaceAfterAResize)
{
    // Half of the travel on both axes: 4 + 0.5 * 452 = 230 and 4 + 0.5 * 494 = 251. In the larger
    // area the travel is 852 by 794.
    const QPointF dropped = dockGeometry::snap({230, 251}, kArea, kDock);
    const dockGeometry::Fraction stored = dockGeometry::fractionOf(dropped, kArea, kDock);
    EXPECT_DOUBLE_EQ(stored.x, 0.5);
    EXPECT_DOUBLE_EQ(stored.y, 0.5);
    EXPECT_EQ(dockGeometry::pixelOf(stored, QSizeF(1200, 900), kDock), QPointF(4 + 0.5 * 852, 4 + 0.5 * 794));
    EXPECT_EQ(dockGeometry::pixelOf({1, 1}, kArea, kDock), QPointF(456, 498)) << "the default is the bottom right corner";
}

TEST(DockGeometry, AnAreaSmallerThanTheDockPinsItToTheTopLeftInset)
{
    // 300 - 8 - 340 and 80 - 8 - 98 are both negative, so the travel is held at zero, and the
    // fraction must come out as 0 although there is no travel to divide by.
    const QSizeF small{300, 80};
    EXPECT_EQ(dockGeometry::freeRange(small, kDock), QSizeF(0, 0));
    EXPECT_EQ(dockGeometry::pixelOf({1, 1}, small, kDock), QPointF(4, 4));
    EXPECT_EQ(dockGeometry::limit({120, 60}, small, kDock), QPointF(4, 4));
    const dockGeometry::Fraction stored = dockGeometry::fractionOf(dockGeometry::snap({4, 4}, small, kDock), small, kDock);
    EXPECT_EQ(stored, (dockGeometry::Fraction{0, 0}));
    EXPECT_EQ(dockGeometry::dragArea(QSizeF(6, 2)), QRectF(4, 4, 0, 0));
}

TEST(DockGeometry, ADragIsKeptInsideTheArea)
{
    EXPECT_EQ(dockGeometry::limit({-50, 700}, kArea, kDock), QPointF(4, 498));
    EXPECT_EQ(dockGeometry::limit({900, -3}, kArea, kDock), QPointF(456, 4));
    EXPECT_EQ(dockGeometry::limit({100, 100}, kArea, kDock), QPointF(100, 100));
}

TEST(DockedPlayerDrag, ADragStartsAtTheStoredPlaceAndItsDropGivesTheSnappedFractions)
{
    DockedPlayerDrag drag;
    EXPECT_EQ(drag.topLeft({1, 1}), std::nullopt) << "nothing docked";
    drag.start({1, 1});
    EXPECT_EQ(drag.end(), std::nullopt);

    drag.layout(kArea, kDock);
    EXPECT_EQ(drag.topLeft({1, 1}), QPointF(456, 498));
    drag.start({1, 1});
    drag.move({-432, -200}); // 20 px from the left edge
    EXPECT_EQ(drag.topLeft({1, 1}), QPointF(24, 298));
    // Moves add up: x stays at 24 from the move before. The snap to 4 comes only with end(), which
    // gives the fraction 0.
    drag.move({0, -1000});
    EXPECT_EQ(drag.topLeft({1, 1}), QPointF(24, 4)) << "kept inside the area";
    EXPECT_EQ(drag.end(), (dockGeometry::Fraction{0, 0}));
    EXPECT_FALSE(drag.hasOffset());

    drag.start({0, 0});
    drag.move({226, 247});
    EXPECT_EQ(drag.end(), (dockGeometry::Fraction{0.5, 0.5})) << "the middle stays";

    drag.layout(QSizeF(300, 80), kDock);
    drag.start({0.5, 0.5});
    drag.move({100, 100});
    EXPECT_EQ(drag.end(), (dockGeometry::Fraction{0, 0})) << "an area smaller than the dock";
}

TEST(PlaybackTime, MinutesWithoutLeadingZerosAndTwoDigitSeconds)
{
    struct Case {
        std::chrono::milliseconds time;
        const char *text;
    };
    // Part seconds are cut off, not rounded, minutes run past 59 because there is no hour field
    // (3700 s is 61:40), and negative times show as zero.
    const Case cases[] = {{0ms, "0:00"}, {999ms, "0:00"}, {7'000ms, "0:07"}, {187'400ms, "3:07"}, {3'700'000ms, "61:40"}, {-5'000ms, "0:00"}};
    for (const Case &c : cases)
        EXPECT_EQ(formatPlaybackTime(c.time), QString::fromLatin1(c.text)) << c.text;
}

} // namespace
