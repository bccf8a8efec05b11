/*
 * Checks which pointer sequences count as a long press or a secondary click on the chart. A
 * virtual clock replaces real waiting, so time moves only when a test advances it, and each report
 * lands in a list as the position it was made for.
 */
#include "screen_models/chart/chart_interactive.h"

#include "fakes/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Members are built in the order they are declared, so the clock has to stand before the gesture
// that receives it. The gesture waits 800 ms and accepts up to 10 pixels of drift.
struct ChartInteractiveFixture : ::testing::Test {
    VirtualClock clock;
    ChartInteractive gesture{clock, 800ms, 10};
    std::vector<QPointF> reports;
    ChartInteractive::Action record = [this](QPointF at) { reports.push_back(at); };
};

TEST_F(ChartInteractiveFixture, ALongPressReportsWhereItStartedWhenTheIntervalEnds)
{
    gesture.press(Qt::LeftButton, QPointF(100, 50), record);
    clock.advance(799ms);
    EXPECT_TRUE(reports.empty());
    // A move of 5 pixels (4 across, 3 down) stays within the 10 allowed, so the press goes on, and
    // the report still names the starting point.
    gesture.move(QPointF(104, 53));
    clock.advance(1ms);
    EXPECT_EQ(reports, (std::vector<QPointF>{QPointF(100, 50)}));
    gesture.release(Qt::LeftButton, QPointF(104, 53));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ChartInteractiveFixture, AShortPressMovedPressOrPressWithoutActionIsNoGesture)
{
    gesture.press(Qt::LeftButton, QPointF(100, 50), record);
    clock.advance(500ms);
    gesture.release(Qt::LeftButton, QPointF(100, 50));
    // Time runs on after the release to prove that the pending long press was dropped, not just
    // late.
    clock.advance(1s);

    gesture.press(Qt::LeftButton, QPointF(100, 50), record);
    gesture.move(QPointF(115, 50));
    clock.advance(1s);

    gesture.press(Qt::LeftButton, QPointF(100, 50), nullptr);
    clock.advance(1s);
    EXPECT_TRUE(reports.empty());
}

// A secondary click reports the point of release, not of press. Releasing about 2 pixels away
// counts; 50 pixels away does not.
TEST_F(ChartInteractiveFixture, ASecondaryClickReportsOnRelease)
{
    gesture.press(Qt::RightButton, QPointF(10, 20), record);
    clock.advance(2s);
    EXPECT_TRUE(reports.empty()) << "holding the secondary button is no long press";
    gesture.release(Qt::RightButton, QPointF(12, 21));
    EXPECT_EQ(reports, (std::vector<QPointF>{QPointF(12, 21)}));

    gesture.press(Qt::RightButton, QPointF(10, 20), record);
    gesture.release(Qt::RightButton, QPointF(60, 20));
    EXPECT_EQ(reports.size(), 1u) << "released far away";
}

} // namespace
