/*
 * Follows one press at a time: m_action is set while a press is tracked and emptied by whatever
 * ends it. A left press acts when its clock timer fires, a right press when it is released, and
 * moving past the slop drops either.
 */
#include "screen_models/chart/chart_interactive.h"

ChartInteractive::ChartInteractive(Clock &clock, std::chrono::milliseconds holdInterval, double slopPx)
    : m_clock(clock), m_holdInterval(holdInterval), m_slopPx(slopPx)
{
}

void ChartInteractive::press(Qt::MouseButton button, QPointF globalPosition, Action action)
{
    cancel();
    if (!action || (button != Qt::LeftButton && button != Qt::RightButton))
        return;
    m_button = button;
    m_pressedAt = globalPosition;
    m_action = std::move(action);
    if (button == Qt::LeftButton) {
        m_hold = m_clock.singleShot(m_holdInterval, [this] {
            // Emptied before the call, so isTracking() is already false while the action runs and
            // the later release does nothing.
            Action action = std::exchange(m_action, nullptr);
            action(m_pressedAt);
        });
    }
}

void ChartInteractive::move(QPointF globalPosition)
{
    if (m_action && movedTooFar(globalPosition))
        cancel();
}

void ChartInteractive::release(Qt::MouseButton button, QPointF globalPosition)
{
    if (!m_action || button != m_button)
        return;
    Action action = std::exchange(m_action, nullptr);
    m_hold.cancel();
    if (button == Qt::RightButton && !movedTooFar(globalPosition))
        action(globalPosition);
}

void ChartInteractive::cancel()
{
    m_action = nullptr;
    m_hold.cancel();
}

bool ChartInteractive::movedTooFar(QPointF globalPosition) const
{
    // Distance is the sum of both axes: 3 across and 4 down count as 7.
    return (globalPosition - m_pressedAt).manhattanLength() > m_slopPx;
}
