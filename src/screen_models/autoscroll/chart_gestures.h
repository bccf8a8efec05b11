#pragma once

#include <QPointF>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

enum class SwipeDirection { previous, next };

// A one-finger fling goes to another song when it is mostly sideways and fast: |vx| >= 300 px/s and
// |vx| >= 2 |vy|; to the right the previous song, to the left the next.
std::optional<SwipeDirection> swipeDirectionFor(QPointF velocity);

// A fling's velocity in logical pixels per second, from the touch points of the last 100 ms.
class FlingVelocityTracker {
public:
    static constexpr qint64 kWindowMicros = 100'000;

    void add(QPointF position, qint64 timeMicros);
    void clear() { m_points.clear(); }
    QPointF velocity() const;

private:
    std::deque<std::pair<QPointF, qint64>> m_points;
};

// The gesture decisions on a chart, one gesture at a time: a one-finger gesture drags the chart's
// scroll position and may end in a swipe; a pinch changes the scale, continuously, or with a step in
// whole steps after a dead band of 0.92..1.08. Once two fingers were down the gesture neither drags
// nor swipes, and a gesture that ends with a finger still down neither flings nor swipes.
class ChartGestureRecognizer {
public:
    static constexpr double kDeadBandLow = 0.92;
    static constexpr double kDeadBandHigh = 1.08;

    struct Handlers {
        std::function<double()> currentScale;
        std::function<void(double scale)> onScale;
        std::optional<double> scaleStep; // none: the scale follows the fingers
        std::function<void()> onSwipePrevious;
        std::function<void()> onSwipeNext;
        // The one-finger drag of the chart; none of them: no drag. beginDrag answers whether it began.
        std::function<bool()> beginDrag;
        std::function<void(double dy)> dragBy;
        std::function<void(double vy)> endDrag;
        std::function<void()> cancelDrag;
    };

    explicit ChartGestureRecognizer(Handlers handlers) : m_handlers(std::move(handlers)) {}

    // The first finger (or a trackpad pinch) went down; `dragsChart` for touch and stylus pointers.
    void start(int pointerCount, bool dragsChart);
    // The fingers moved: their count, the pinch factor since the start and the focal point's
    // vertical movement since the last update.
    void update(int pointerCount, double scaleFactor, double focalDy);
    // The gesture ended with `pointersLeft` fingers still down, at that velocity.
    void end(int pointersLeft, QPointF velocity);

    bool dragging() const { return m_dragging; }

private:
    void cancelDrag();

    Handlers m_handlers;
    double m_scaleAtStart = 0;
    int m_highestPointerCount = 1;
    bool m_deadBandLeft = false;
    std::optional<double> m_lastScaleSent;
    bool m_dragging = false;
};
