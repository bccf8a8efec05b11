#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

// The wall times of a manually timed benchmark's iterations, so that it can report their median
// beside Google Benchmark's mean, and the first, cold one.
class IterationTimes {
public:
    // Ends the iteration's time now.
    void stop(benchmark::State &state, const QElapsedTimer &started) { add(state, started.nsecsElapsed()); }

    // The iteration took `elapsed` nanoseconds of what the benchmark measures.
    void add(benchmark::State &state, qint64 elapsed)
    {
        state.SetIterationTime(double(elapsed) / 1e9);
        m_ms.push_back(double(elapsed) / 1e6);
    }

    void clear() { m_ms.clear(); }

    // As the counters "median_ms" and "first_ms".
    void report(benchmark::State &state)
    {
        if (m_ms.empty())
            return;
        state.counters["first_ms"] = m_ms.front();
        std::sort(m_ms.begin(), m_ms.end());
        state.counters["median_ms"] = m_ms[m_ms.size() / 2];
    }

private:
    std::vector<double> m_ms;
};
