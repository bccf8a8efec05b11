#include "common/async/frame_ticker.h"

#include "common/async/fire_and_forget.h"

#include <QString>

namespace {

constexpr double kDefaultRefreshRateHz = 60.0;

} // namespace

FrameTicker::FrameTicker(Clock &clock, std::function<double()> refreshRateHz)
    : m_clock(clock), m_refreshRateHz(std::move(refreshRateHz))
{
}

void FrameTicker::start(FrameCallback onFrame)
{
    m_timer.cancel();
    const double rate = m_refreshRateHz ? m_refreshRateHz() : 0.0;
    const double hz = rate > 0.0 ? rate : kDefaultRefreshRateHz;
    m_interval = std::chrono::microseconds(std::max<qint64>(1000, qRound64(1'000'000.0 / hz)));
    m_onFrame = std::move(onFrame);
    m_startMicros = m_clock.monotonicMicros();
    m_frame = 0;
    scheduleNextFrame();
}

void FrameTicker::stop()
{
    m_timer.cancel();
    m_onFrame = nullptr;
}

void FrameTicker::scheduleNextFrame()
{
    // Deadlines are multiples of the frame length from the start, so rounding to whole
    // milliseconds never accumulates; a deadline already behind us is skipped.
    const qint64 elapsed = m_clock.monotonicMicros() - m_startMicros;
    const qint64 interval = m_interval.count();
    m_frame = std::max(m_frame + 1, elapsed / interval + 1);
    const qint64 untilDueMicros = m_frame * interval - elapsed;
    const auto delay = std::chrono::milliseconds((untilDueMicros + 999) / 1000);
    m_timer = m_clock.singleShot(delay, [this] { onFrameDue(); });
}

void FrameTicker::onFrameDue()
{
    // Scheduled before the call, so a stop() or start() from inside the callback wins.
    scheduleNextFrame();
    FrameCallback onFrame = m_onFrame; // the callback may replace or clear its own slot
    try {
        onFrame(std::chrono::microseconds(m_clock.monotonicMicros() - m_startMicros));
    } catch (...) {
        reportUnhandledError(QStringLiteral("frame ticker"), std::current_exception());
    }
}
