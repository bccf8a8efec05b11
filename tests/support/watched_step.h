#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <source_location>
#include <string>
#include <thread>
#include <vector>

// What the test's main thread is waiting on, step within step, for the watchdog
// (support/test_watchdog.h) to name when a test stalls. Steps are kept only on the thread the
// watchdog watches; elsewhere, and in a program without a watchdog, a step costs a comparison.

// A step that ends by itself within its own cap counts as stalled this long after the cap.
inline constexpr std::chrono::seconds kStepGraceAfterCap{60};
// A step with no cap of its own (a key press, a click) counts as stalled after this long.
inline constexpr std::chrono::seconds kStepStallsAfter{120};
// A step that may rightly take as long as the whole program (a task awaited): never stalled by itself.
inline constexpr std::chrono::seconds kStepNeverStalls{0};

class WatchedSteps {
public:
    using Clock = std::chrono::steady_clock;
    struct Step {
        std::string what;
        Clock::time_point started;
        // When the step last moved on: its start, or the end of the last step within it.
        Clock::time_point movedOn;
        std::chrono::seconds stallsAfter;
    };

    static WatchedSteps &instance()
    {
        static WatchedSteps steps;
        return steps;
    }

    // From now on the steps of the calling thread are kept.
    void watchThisThread() { m_watched = std::this_thread::get_id(); }
    bool watchesThisThread() const { return m_watched == std::this_thread::get_id(); }

    // The open steps, outermost first.
    std::vector<Step> open() const
    {
        const std::lock_guard lock(m_mutex);
        return m_open;
    }

    std::size_t begin(std::string what, std::chrono::seconds stallsAfter)
    {
        const auto now = Clock::now();
        const std::lock_guard lock(m_mutex);
        m_open.push_back(Step{std::move(what), now, now, stallsAfter});
        return m_open.size() - 1;
    }

    void end(std::size_t index)
    {
        const std::lock_guard lock(m_mutex);
        if (index < m_open.size())
            m_open.resize(index);
        if (!m_open.empty())
            m_open.back().movedOn = Clock::now();
    }

private:
    WatchedSteps() = default;

    mutable std::mutex m_mutex;
    std::atomic<std::thread::id> m_watched;
    std::vector<Step> m_open;
};

// One step the test waits on, from its construction to its end.
class WatchedStep {
public:
    explicit WatchedStep(std::string what, std::chrono::seconds stallsAfter = kStepStallsAfter)
    {
        WatchedSteps &steps = WatchedSteps::instance();
        if (steps.watchesThisThread())
            m_index = static_cast<long>(steps.begin(std::move(what), stallsAfter));
    }
    // A wait that gives up after its cap: stalled only once it overran the cap by the grace.
    static std::chrono::seconds cappedAt(std::chrono::milliseconds cap)
    {
        return std::chrono::ceil<std::chrono::seconds>(cap) + kStepGraceAfterCap;
    }
    ~WatchedStep()
    {
        if (m_index >= 0)
            WatchedSteps::instance().end(static_cast<std::size_t>(m_index));
    }
    WatchedStep(const WatchedStep &) = delete;
    WatchedStep &operator=(const WatchedStep &) = delete;

private:
    long m_index = -1;
};

// "tests/journeys/desktop_journey_test.cpp:42": where in the tests a step was asked for.
inline std::string placeInTests(const std::source_location &where)
{
    std::string file = where.file_name();
    if (const auto tests = file.rfind("/tests/"); tests != std::string::npos)
        file.erase(0, tests + 1);
    return file + ':' + std::to_string(where.line());
}
