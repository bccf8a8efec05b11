/*
 * Checks how one tab block fits its staff into the room it gets: it scales down to a limit, then
 * pans what is left over, with a fade that follows later. The fixture fills the block with a
 * two-line staff, and the tests place it by a fraction of that staff's width. Scale and pan are
 * current as soon as placeInRow() returns, but the fade changes only once pending events have run,
 * so the order of those calls matters.
 */
#include "screens/chart/tab_block.h"

#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/widget_grab.h"

#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The clock is declared before the column and so outlives it, and with it the block that was
// created on the column.
struct TabBlockFixture : ::testing::Test {
    VirtualClock clock;
    QWidget column;
    TabBlock *block = new TabBlock(clock, &column);
    ChartTextStyles styles = ChartTextStyles::forLyricSize(20);
    QStringList lines{QStringLiteral("e|-----0-----3-----|-----2-----0-----|"), QStringLiteral("B|---1---1-----1---|---0---0-------3-|")};

    void SetUp() override
    {
        column.resize(1200, 400);
        column.show();
        block->setContent({TabBlockMetrics(lines, std::nullopt, styles), styles.tab, 20, QColor(Qt::white), {}, {}});
    }

    // Both lines have 38 characters, so the first one's width stands for the whole staff.
    double staffWidth() const { return styles.tab.width(lines[0]); }
    // A column whose staff room is the given fraction of the staff's width.
    void placeWithRoom(double fraction) { block->placeInRow(QPointF(0, 0), staffWidth() * fraction + 20); }
};

TEST_F(TabBlockFixture, ScalesAStaffSomewhatTooWideWithoutPanning)
{
    // 0.75 is above the smallest scale of 0.55, so scaling alone makes the staff fit and nothing
    // is left to pan.
    placeWithRoom(0.75);
    EXPECT_NEAR(block->scale(), 0.75, 1e-9);
    EXPECT_EQ(block->pan().max(), 0);
    processPendingEvents();
    EXPECT_FALSE(block->isFaded());
}

TEST_F(TabBlockFixture, ScalesAFarTooWideStaffTo055AndPansTheRest)
{
    placeWithRoom(0.3);
    EXPECT_EQ(block->scale(), 0.55);
    // What remains after scaling is the pan's range. A staff 400 wide is drawn 220 wide in a room
    // of 120, which leaves 100.
    EXPECT_NEAR(block->pan().max(), staffWidth() * 0.55 - block->staffRect().width(), 0.5);
    EXPECT_NEAR(block->staffRect().width(), staffWidth() * 0.3, 1) << "cut to the room";
    EXPECT_FALSE(block->isFaded()) << "the fade comes after the frame";
    processPendingEvents();
    EXPECT_TRUE(block->isFaded());

    // Dragging left pans; the chart is not laid out again, only the staff repainted.
    const QPoint start = block->staffRect().center().toPoint();
    QTest::mousePress(block, Qt::LeftButton, {}, start);
    // Both moves are measured from the press, so the offset ends at 60, not at the sum of 100, and
    // the distance before the drag was recognised is not lost.
    QTest::mouseMove(block, start - QPoint(40, 0));
    QTest::mouseMove(block, start - QPoint(60, 0));
    QTest::mouseRelease(block, Qt::LeftButton, {}, start - QPoint(60, 0));
    EXPECT_NEAR(block->pan().offset(), 60, 0.01);

    // Widening until the staff fits ends the pan at once, and the fade after the frame.
    placeWithRoom(1.2);
    EXPECT_EQ(block->pan().offset(), 0);
    EXPECT_TRUE(block->isFaded());
    processPendingEvents();
    EXPECT_FALSE(block->isFaded());
}

TEST_F(TabBlockFixture, ShowsOnlyItsCaptionWithoutLines)
{
    // A caption of blanks counts as none, so the block falls back to TAB.
    block->setContent({TabBlockMetrics({}, QStringLiteral("  "), styles), styles.tab, 20, QColor(Qt::white), {}, {}});
    block->placeInRow(QPointF(0, 0), 600);
    EXPECT_EQ(block->captionText(), QStringLiteral("TAB"));
    EXPECT_TRUE(block->staffRect().isEmpty());
    EXPECT_EQ(block->height(), int(std::ceil(24 + styles.tabCaption.lineHeight)));
}

TEST_F(TabBlockFixture, Grab)
{
    column.setStyleSheet(QStringLiteral("background: #15171c;"));
    // A fraction of 0.4 is below the smallest scale, so the picture shows a staff that can be
    // dragged.
    block->placeInRow(QPointF(0, 0), staffWidth() * 0.4 + 20);
    processPendingEvents();
    QTest::mousePress(block, Qt::LeftButton, {}, block->staffRect().center().toPoint());
    QTest::mouseMove(block, block->staffRect().center().toPoint() - QPoint(80, 0));
    QTest::mouseRelease(block, Qt::LeftButton, {}, block->staffRect().center().toPoint() - QPoint(80, 0));
    saveWidgetGrab(column, QStringLiteral("tab_block_panned"));
}

} // namespace
