#pragma once

#include "common/clock.h"

#include <chrono>
#include <functional>

// Calls back once per display frame while running, with the monotonic time since start().
// Frames are paced by the refresh rate read at start() (60 Hz when it reads zero or less),
// on deadlines that do not drift; frames missed by a slow callback are skipped, not queued.
// The callback may stop() or start() the ticker; stopping or destroying it ends the calls.
class FrameTicker {
public:
    using FrameCallback = std::function<void(std::chrono::microseconds sinceStart)>;

    // refreshRateHz: frames per second of the screen the animation is shown on.
    explicit FrameTicker(Clock &clock, std::function<double()> refreshRateHz = {});
    FrameTicker(const FrameTicker &) = delete;
    FrameTicker &operator=(const FrameTicker &) = delete;

    // Starts (or restarts from zero) calling onFrame; the first call comes one frame from now.
    void start(FrameCallback onFrame);
    void stop();
    bool isRunning() const { return m_timer.isScheduled(); }

    // The frame length in use, from the refresh rate read at the last start().
    std::chrono::microseconds frameInterval() const { return m_interval; }

private:
    void scheduleNextFrame();
    void onFrameDue();

    Clock &m_clock;
    std::function<double()> m_refreshRateHz;
    FrameCallback m_onFrame;
    TimerHandle m_timer;
    std::chrono::microseconds m_interval{0};
    qint64 m_startMicros = 0;
    qint64 m_frame = 0;
};
