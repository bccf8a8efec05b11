#pragma once

#include "common/async/frame_ticker.h"
#include "common/clock.h"

#include <chrono>
#include <functional>
#include <optional>

class MetronomeTick;

// Whether the indicator counts the beat numbers of a count-in or runs free.
enum class MetronomeMode { countIn, free };

// What the page gives the indicator; only a change of `running` restarts anything.
struct MetronomeIndicatorConfig {
    double bpm = 120;
    bool running = true;
    MetronomeMode mode = MetronomeMode::free;
    int countInBeats = 0;
    bool flashEnabled = true;
    bool operator==(const MetronomeIndicatorConfig &) const = default;
};

// The indicator's beat clock: 450 ms after a start the frame ticker counts from zero, each frame
// updates the tick from the beat position, and in a count-in the numbers 1 to N show one beat each,
// the first one beat after the clock starts; the count-in completes at the start of beat N + 1.
// Stopping clears the tick; starting again begins from beat 0 and repeats the delay.
class MetronomeSequence {
public:
    static constexpr std::chrono::milliseconds kStartDelay{450};

    struct Callbacks {
        std::function<void()> onCountInComplete;
        // The shown count-in number changed (or stopped showing).
        std::function<void()> onShownChanged;
    };

    MetronomeSequence(Clock &clock, MetronomeTick &tick, MetronomeIndicatorConfig config, Callbacks callbacks,
                      std::function<double()> refreshRateHz = {});
    ~MetronomeSequence();
    MetronomeSequence(const MetronomeSequence &) = delete;
    MetronomeSequence &operator=(const MetronomeSequence &) = delete;

    const MetronomeIndicatorConfig &config() const { return m_config; }
    void setConfig(const MetronomeIndicatorConfig &config);

    // The count-in number to show above the box, or none.
    std::optional<int> countInNumber() const;
    bool starting() const { return m_starting; }
    bool clockRunning() const { return m_ticker.isRunning(); }
    double beats() const { return m_beats; }

    // One frame of the beat clock, with the time since it started.
    void onFrame(std::chrono::microseconds elapsed);

private:
    void startSequence();
    void halt();
    void shownChanged();

    Clock &m_clock;
    MetronomeTick &m_tick;
    MetronomeIndicatorConfig m_config;
    Callbacks m_callbacks;
    FrameTicker m_ticker;
    TimerHandle m_startTimer;
    double m_beats = 0;
    int m_lastWholeBeat = 0;
    bool m_starting = false;
    bool m_countInDone = false;
};
