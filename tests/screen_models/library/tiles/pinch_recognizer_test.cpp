/*
 * Feeds finger positions to the pinch recognizer and checks the steps it reports. It compares the
 * distance between two fingers with a stored base, and a step makes the current distance the new
 * base. Moves must therefore run in the written order.
 */
#include "screen_models/library/tiles/pinch_recognizer.h"

#include <gtest/gtest.h>

using Step = PinchRecognizer::Step;

TEST(PinchRecognizer, EachQuarterWiderStepsUpOnceFromANewBase)
{
    PinchRecognizer pinch;
    pinch.pointerDown(1, {0, 0});
    pinch.pointerDown(2, {100, 0});
    EXPECT_EQ(pinch.pointerMoved(2, {120, 0}), Step::none); // 1.2: the base stays
    EXPECT_EQ(pinch.baseDistance(), 100);
    EXPECT_EQ(pinch.pointerMoved(2, {125, 0}), Step::up);
    EXPECT_EQ(pinch.pointerMoved(2, {150, 0}), Step::none); // 1.2 of the new base
    EXPECT_EQ(pinch.pointerMoved(2, {157, 0}), Step::up);   // 25 % more of 125 is 156.25
    // The other finger moves this time, from 0 to 32, leaving 157 - 32 = 125 and a ratio of about
    // 0.796.
    EXPECT_EQ(pinch.pointerMoved(1, {32, 0}), Step::down);  // 125 / 157 is below 0.8
}

TEST(PinchRecognizer, AThirdFingerHoldsTheGestureUntilTwoRemain)
{
    PinchRecognizer pinch;
    pinch.pointerDown(1, {0, 0});
    pinch.pointerDown(2, {100, 0});
    pinch.pointerDown(3, {50, 50});
    EXPECT_EQ(pinch.baseDistance(), std::nullopt);
    // No step, but the position is still recorded: the base of 300 below depends on it.
    EXPECT_EQ(pinch.pointerMoved(2, {300, 0}), Step::none);
    pinch.pointerUp(3);
    EXPECT_EQ(pinch.baseDistance(), 300); // the remaining two make the new base
    EXPECT_EQ(pinch.pointerMoved(2, {380, 0}), Step::up);
    pinch.pointerUp(1);
    EXPECT_EQ(pinch.pointerMoved(2, {900, 0}), Step::none);
    EXPECT_EQ(pinch.pointerMoved(7, {900, 0}), Step::none); // never went down
}

TEST(PinchRecognizer, FingersDownAtOnePointSetTheBaseOnTheirFirstMove)
{
    PinchRecognizer pinch;
    pinch.pointerDown(1, {10, 10});
    pinch.pointerDown(2, {10, 10});
    // A distance of 0 cannot serve as the base of a ratio, so this move only sets it to 50. The
    // next gives 80 / 50 = 1.6 and one step.
    EXPECT_EQ(pinch.pointerMoved(2, {60, 10}), Step::none);
    EXPECT_EQ(pinch.baseDistance(), 50);
    EXPECT_EQ(pinch.pointerMoved(2, {80, 10}), Step::up);
}
