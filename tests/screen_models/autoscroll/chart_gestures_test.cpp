/*
 * Checks how touch input becomes chart actions. Swipe detection and the velocity tracker are
 * tested by themselves. The recognizer is then fed start, update and end calls by hand, with the
 * finger count, the pinch factor and the movement, while a recording object logs the handlers it
 * calls. One finger drags and may end in a fling or a swipe; a second finger turns the gesture
 * into a pinch until the next start.
 */
#include "screen_models/autoscroll/chart_gestures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A recognizer whose handlers record what they were asked to do.
struct GestureRecord {
    explicit GestureRecord(std::optional<double> step, double scale = 28)
        : current(scale), recognizer(ChartGestureRecognizer::Handlers{
                              [this] { return current; }, [this](double value) { sent.push_back(value); }, step,
                              [this] { swipes.push_back(SwipeDirection::previous); }, [this] { swipes.push_back(SwipeDirection::next); },
                              [this] { events.push_back("begin"); return true; }, [this](double dy) { dragged += dy; },
                              [this](double vy) { events.push_back("end " + std::to_string(static_cast<int>(vy))); },
                              [this] { events.push_back("cancel"); }})
    {
    }

    // Read by the recognizer as the present scale. Sent values are not fed back into it, so it
    // keeps its starting value throughout a test.
    double current;
    std::vector<double> sent;
    std::vector<SwipeDirection> swipes;
    std::vector<std::string> events;
    double dragged = 0;
    ChartGestureRecognizer recognizer;
};

} // namespace

TEST(SwipeDirection, OnlyAFastMostlySidewaysFlingSwipes)
{
    struct Case {
        QPointF velocity;
        std::optional<SwipeDirection> swipe;
    };
    // A swipe needs at least 300 sideways and at least twice the vertical speed, both limits
    // included: 300 by 150 passes, 500 by 300 does not. A fling to the left means next.
    const Case cases[] = {
        {{-500, 200}, SwipeDirection::next},
        {{-500, 300}, std::nullopt},
        {{-250, 0}, std::nullopt},
        {{500, -250}, SwipeDirection::previous},
        {{300, 150}, SwipeDirection::previous},
        {{-299.9, 0}, std::nullopt},
        {{0, 0}, std::nullopt},
        {{0, 900}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(swipeDirectionFor(c.velocity), c.swipe) << c.velocity.x() << ", " << c.velocity.y();
}

TEST(FlingVelocityTracker, MeasuresOnlyTheLastHundredMilliseconds)
{
    FlingVelocityTracker tracker;
    EXPECT_EQ(tracker.velocity(), QPointF());
    // A slow start, then 50 px in the last 100 ms to the left.
    tracker.add({0, 0}, 0);
    tracker.add({-5, 0}, 200'000);
    tracker.add({-30, 20}, 250'000);
    tracker.add({-55, 20}, 300'000);
    // The sample exactly 100 ms old still counts: from -5 to -55 in 0.1 s is -500 a second, and
    // from 0 to 20 is 200.
    EXPECT_EQ(tracker.velocity(), QPointF(-500, 200));
    tracker.clear();
    tracker.add({0, 0}, 0);
    // One sample spans no time, so the velocity is zero and not a division by zero.
    EXPECT_EQ(tracker.velocity(), QPointF());
}

TEST(ChartGestureRecognizer, ASteppedPinchWaitsOutTheDeadBandAndSendsEachStepOnce)
{
    struct Case {
        std::vector<double> factors;
        std::vector<double> sent;
    };
    // From 28 in steps of 2: 28 * 1.11 = 31.08 rounds to 32, and 1.12 gives 32 again and is not
    // sent. A factor of 1.05 gives 29.4, which would round to 30, but the dead band holds it back.
    const Case cases[] = {
        {{1.05}, {}},
        {{1.08, 0.92}, {}},
        {{1.10}, {30}},
        {{1.20}, {34}},
        {{1.10, 1.11, 1.12, 1.20, 1.21}, {30, 32, 34}},
        // Once out of the dead band, small factors count too.
        {{1.10, 1.0, 0.9}, {30, 28, 26}},
        {{0.80}, {22}},
    };
    for (const Case &c : cases) {
        GestureRecord record(2.0);
        record.recognizer.start(1, true);
        // Each factor is measured from the start of the gesture, not from the update before.
        for (const double factor : c.factors)
            record.recognizer.update(2, factor, 0);
        EXPECT_EQ(record.sent, c.sent) << c.factors.front();
    }
}

TEST(ChartGestureRecognizer, AContinuousPinchFollowsTheFingers)
{
    GestureRecord record(std::nullopt, 1.5);
    record.recognizer.start(2, false);
    record.recognizer.update(2, 1.2, 0);
    record.recognizer.update(2, 1.2, 0);
    ASSERT_EQ(record.sent.size(), 2u);
    // With no step there is neither dead band nor rounding: 1.5 * 1.2 = 1.8 is sent as it is, and
    // a repeated factor is sent again.
    EXPECT_NEAR(record.sent.front(), 1.8, 1e-12);
}

TEST(ChartGestureRecognizer, AOneFingerGestureDragsTheChartAndEndsInAFlingOrASwipe)
{
    GestureRecord record(2.0);
    record.recognizer.start(1, true);
    record.recognizer.update(1, 1, -30);
    record.recognizer.update(1, 1, -20);
    // One fling does both jobs: its vertical part of 200 ends the drag, and its sideways part of
    // -500 also counts as a swipe.
    record.recognizer.end(0, {-500, 200});
    EXPECT_EQ(record.dragged, -50);
    EXPECT_EQ(record.events, (std::vector<std::string>{"begin", "end 200"}));
    EXPECT_EQ(record.swipes, std::vector<SwipeDirection>{SwipeDirection::next});

    // A mouse or trackpad does not drag, but may still swipe.
    GestureRecord mouse(2.0);
    mouse.recognizer.start(1, false);
    mouse.recognizer.update(1, 1, -30);
    mouse.recognizer.end(0, {500, 0});
    EXPECT_TRUE(mouse.events.empty());
    EXPECT_EQ(mouse.swipes, std::vector<SwipeDirection>{SwipeDirection::previous});
}

TEST(ChartGestureRecognizer, APinchNeverDragsNorSwipesEvenAfterItsLastFingerLifts)
{
    GestureRecord record(2.0);
    record.recognizer.start(1, true);
    // The single finger has already begun a drag, so the second one must cancel it. This update's
    // movement of -10 is dropped, while its factor is sent as 28 * 1.2 = 33.6, rounded to 34.
    record.recognizer.update(2, 1.2, -10);
    // One finger lifts while the other stays: no fling, no swipe.
    record.recognizer.end(1, {-900, 0});
    record.recognizer.update(1, 1, -40);
    // A speed of -900 would be a swipe after a one-finger gesture; having been a pinch rules it
    // out.
    record.recognizer.end(0, {-900, 0});
    EXPECT_EQ(record.events, (std::vector<std::string>{"begin", "cancel"}));
    EXPECT_EQ(record.dragged, 0);
    EXPECT_TRUE(record.swipes.empty());
    EXPECT_EQ(record.sent, std::vector<double>{34});

    // The next gesture starts afresh.
    record.recognizer.start(1, true);
    record.recognizer.end(0, {-900, 0});
    EXPECT_EQ(record.swipes, std::vector<SwipeDirection>{SwipeDirection::next});
}
