/*
 * Reads touches on a chart as a one-finger drag, a pinch, or a sideways swipe judged when the last
 * finger lifts. The recogniser takes start(), update() and end(), and m_highestPointerCount
 * carries over between them until no finger is left, so a gesture that once had two fingers
 * neither goes on as a drag nor ends as a swipe. Each handler is optional and tested before use.
 * FlingVelocityTracker stands apart and derives a velocity per second from recent points.
 */
#include "screen_models/autoscroll/chart_gestures.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSwipeSpeedPx = 300;
constexpr double kSwipeSidewaysRatio = 2;
} // namespace

// Fast enough and at least twice as much sideways as up or down: (400, 150) is a swipe to the
// previous song, (400, 250) is none.
std::optional<SwipeDirection> swipeDirectionFor(QPointF velocity)
{
    const double vx = velocity.x();
    const double vy = velocity.y();
    if (vx == 0 || std::abs(vx) < kSwipeSpeedPx || std::abs(vx) < kSwipeSidewaysRatio * std::abs(vy))
        return std::nullopt;
    return vx > 0 ? SwipeDirection::previous : SwipeDirection::next;
}

void FlingVelocityTracker::add(QPointF position, qint64 timeMicros)
{
    m_points.emplace_back(position, timeMicros);
    // The newest point always stays. After a pause longer than the window it is the only one, and
    // velocity() then reports no movement.
    while (m_points.size() > 1 && timeMicros - m_points.front().second > kWindowMicros)
        m_points.pop_front();
}

QPointF FlingVelocityTracker::velocity() const
{
    if (m_points.size() < 2)
        return {};
    const qint64 span = m_points.back().second - m_points.front().second;
    if (span <= 0)
        return {};
    // The mean from the oldest to the newest point kept: 30 px in 50,000 microseconds is 600 px a
    // second.
    return (m_points.back().first - m_points.front().first) * (1'000'000.0 / static_cast<double>(span));
}

void ChartGestureRecognizer::start(int pointerCount, bool dragsChart)
{
    // The factors given to update() multiply this scale.
    m_scaleAtStart = m_handlers.currentScale ? m_handlers.currentScale() : 0;
    m_deadBandLeft = false;
    m_lastScaleSent.reset();
    m_highestPointerCount = std::max(m_highestPointerCount, pointerCount);
    // The drag counts as begun only if beginDrag() accepts it.
    if (m_highestPointerCount == 1 && dragsChart && !m_dragging && m_handlers.beginDrag)
        m_dragging = m_handlers.beginDrag();
}

void ChartGestureRecognizer::update(int pointerCount, double scaleFactor, double focalDy)
{
    m_highestPointerCount = std::max(m_highestPointerCount, pointerCount);
    if (pointerCount < 2) {
        if (m_dragging && m_highestPointerCount == 1 && m_handlers.dragBy)
            m_handlers.dragBy(focalDy);
        return;
    }
    cancelDrag();
    if (!m_handlers.onScale)
        return;
    const double wanted = m_scaleAtStart * scaleFactor;
    if (!m_handlers.scaleStep) {
        m_handlers.onScale(wanted);
        return;
    }
    // Once left, the band stays left until the next start(), so a pinch can return to its first
    // size.
    if (!m_deadBandLeft && (scaleFactor < kDeadBandLow || scaleFactor > kDeadBandHigh))
        m_deadBandLeft = true;
    if (!m_deadBandLeft)
        return;
    const double step = *m_handlers.scaleStep;
    // To the nearest step: 1.4 with a step of 0.25 is 5.6 steps, rounds to 6 and gives 1.5.
    // Repeats of the last value sent are skipped.
    const double value = std::round(wanted / step) * step;
    if (m_lastScaleSent == value)
        return;
    m_lastScaleSent = value;
    m_handlers.onScale(value);
}

void ChartGestureRecognizer::end(int pointersLeft, QPointF velocity)
{
    // Fingers remain, so the highest count is kept for the rest of the gesture.
    if (pointersLeft > 0) {
        cancelDrag();
        return;
    }
    if (m_dragging) {
        m_dragging = false;
        if (m_handlers.endDrag)
            m_handlers.endDrag(velocity.y());
    }
    // Taken and reset before the swipe handlers run. A one-finger drag can end in both endDrag()
    // and a swipe.
    const int highest = m_highestPointerCount;
    m_highestPointerCount = 1;
    if (highest != 1)
        return;
    const std::optional<SwipeDirection> swipe = swipeDirectionFor(velocity);
    if (swipe == SwipeDirection::previous && m_handlers.onSwipePrevious)
        m_handlers.onSwipePrevious();
    else if (swipe == SwipeDirection::next && m_handlers.onSwipeNext)
        m_handlers.onSwipeNext();
}

void ChartGestureRecognizer::cancelDrag()
{
    if (!m_dragging)
        return;
    // Cleared before the handler runs, so the drag is cancelled only once.
    m_dragging = false;
    if (m_handlers.cancelDrag)
        m_handlers.cancelDrag();
}
