#pragma once

#include "common/clock.h"

#include <QPointF>
#include <chrono>
#include <functional>

// The chart's interaction gesture over one region (a row, a caption): a press held for the
// press-and-hold interval (a long press, reported when the interval ends) or a click of the
// secondary button (reported on its release), each with the global pointer position. A press
// that moves farther than the slop is no gesture.
class ChartInteractive {
public:
    using Action = std::function<void(QPointF globalPosition)>;

    ChartInteractive(Clock &clock, std::chrono::milliseconds holdInterval, double slopPx);

    // Starts a gesture over the region whose action this is; a press without an action does nothing.
    void press(Qt::MouseButton button, QPointF globalPosition, Action action);
    void move(QPointF globalPosition);
    void release(Qt::MouseButton button, QPointF globalPosition);
    void cancel();

    bool isTracking() const { return static_cast<bool>(m_action); }

private:
    bool movedTooFar(QPointF globalPosition) const;

    Clock &m_clock;
    std::chrono::milliseconds m_holdInterval;
    double m_slopPx;
    Qt::MouseButton m_button = Qt::NoButton;
    QPointF m_pressedAt;
    Action m_action;
    TimerHandle m_hold;
};
