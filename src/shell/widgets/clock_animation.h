#pragma once

#include "common/clock.h"

#include <QEasingCurve>
#include <chrono>
#include <functional>

// Moves a progress from 0 to 1 over a duration on the injectable clock, a step every frame
// (16 ms), eased by the curve; each step, the last included, calls back with the eased value.
class ClockAnimation {
public:
    ClockAnimation(Clock &clock, std::chrono::milliseconds duration, QEasingCurve curve, std::function<void(qreal)> onStep);

    // Starts again from 0 and calls back with 0 at once.
    void start();
    // Jumps to the end and calls back with 1.
    void finish();
    bool isRunning() const { return m_timer.isScheduled(); }
    qreal value() const { return m_value; }

private:
    void step();

    Clock &m_clock;
    std::chrono::milliseconds m_duration;
    QEasingCurve m_curve;
    std::function<void(qreal)> m_onStep;
    qint64 m_startedAt = 0;
    qreal m_value = 1;
    TimerHandle m_timer;
};
