/*
 * Keeps a sliding window of gaps between taps and takes the tempo from their mean.
 */
#include "screen_models/metronome/tap_tempo.h"

#include "common/clock.h"

#include <numeric>

std::optional<double> TapTempo::tap()
{
    const qint64 now = m_clock.monotonicMicros();
    if (m_lastTap) {
        const qint64 gap = now - *m_lastTap;
        if (gap > kLongestGapMicros || gap <= 0) {
            m_intervals.clear();
        } else {
            m_intervals.push_back(gap);
            while (m_intervals.size() > kMaxIntervals)
                m_intervals.pop_front();
        }
    }
    // Stored even when the gap ended the run, so the next tap has a start to measure from.
    m_lastTap = now;
    return bpm();
}

std::optional<double> TapTempo::bpm() const
{
    if (m_intervals.empty())
        return std::nullopt;
    const double sum = static_cast<double>(std::accumulate(m_intervals.begin(), m_intervals.end(), qint64{0}));
    // Gaps of 500,000 and 700,000 average 600,000 microseconds, which gives 100.
    return 60'000'000.0 / (sum / static_cast<double>(m_intervals.size()));
}

void TapTempo::reset()
{
    m_intervals.clear();
    m_lastTap.reset();
}
