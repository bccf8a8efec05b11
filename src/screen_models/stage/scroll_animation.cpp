/*
 * Maps elapsed time to a scroll offset, holding no progress of its own.
 */
#include "screen_models/stage/scroll_animation.h"

#include <QEasingCurve>
#include <algorithm>

double ScrollAnimation::offsetAt(std::chrono::microseconds elapsed) const
{
    // A duration of zero or less lands on the target at once and never reaches the division.
    if (m_duration.count() <= 0 || elapsed >= m_duration)
        return m_to;
    const double t = std::clamp(static_cast<double>(elapsed.count()) / static_cast<double>(m_duration.count()), 0.0, 1.0);
    static const QEasingCurve easeOut(QEasingCurve::OutCubic);
    return m_from + (m_to - m_from) * easeOut.valueForProgress(t);
}
