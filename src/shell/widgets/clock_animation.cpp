/*
 * Turns timer ticks into eased progress. Each step works from the clock time elapsed since start,
 * not from a count of ticks, so a late tick skips ahead instead of slowing the motion. The step
 * that reaches the full duration goes through finish, which cancels the timer before its last
 * callback.
 */
#include "shell/widgets/clock_animation.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kFrame{16};

} // namespace

ClockAnimation::ClockAnimation(Clock &clock, std::chrono::milliseconds duration, QEasingCurve curve,
                               std::function<void(qreal)> onStep)
    : m_clock(clock), m_duration(duration), m_curve(curve), m_onStep(std::move(onStep))
{
}

void ClockAnimation::start()
{
    m_startedAt = m_clock.nowUtcMillis();
    m_value = 0;
    m_timer = m_clock.periodic(kFrame, [this] { step(); });
    m_onStep(m_value);
}

void ClockAnimation::finish()
{
    m_timer.cancel();
    m_value = 1;
    m_onStep(m_value);
}

void ClockAnimation::step()
{
    const qreal elapsed = static_cast<qreal>(m_clock.nowUtcMillis() - m_startedAt);
    // 50 ms of 200 gives 0.25; a duration of zero or less is complete at the first tick.
    const qreal t = m_duration.count() > 0 ? std::clamp(elapsed / static_cast<qreal>(m_duration.count()), 0.0, 1.0) : 1.0;
    if (t >= 1) {
        finish();
        return;
    }
    m_value = m_curve.valueForProgress(t);
    m_onStep(m_value);
}
