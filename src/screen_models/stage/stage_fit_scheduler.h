#pragma once

#include "common/clock.h"

#include <QSizeF>
#include <chrono>
#include <functional>
#include <optional>

// When the stage fits its text. Every layout of the chart area reports the area's size; a fit
// runs after the frame in which one became pending, one at a time (a request meanwhile stays
// pending and runs after it), and a size change refits only once no further change came for
// 200 ms, at the last size.
class StageFitScheduler {
public:
    static constexpr std::chrono::milliseconds kResizeDebounce{200};

    struct Hooks {
        // A text chart is shown (a PDF's zoom is its own).
        std::function<bool()> canFit;
        // Runs the step once the current frame is done; never after the page is gone.
        std::function<void(std::function<void()>)> afterFrame;
        // The fit at that chart-area size.
        std::function<void(QSizeF size)> fit;
    };

    StageFitScheduler(Clock &clock, Hooks hooks);

    // From every layout of the chart area.
    void scheduleAutoFit(QSizeF size);
    // A change that needs a new fit (a song, a size choice, a toggle, a chart edit); it runs at the
    // next layout.
    void setFitPending() { m_fitPending = true; }

    bool fitPending() const { return m_fitPending; }
    bool probing() const { return m_probing; }
    const std::optional<QSizeF> &lastSize() const { return m_lastSize; }

private:
    void maybeRunAutoFit(QSizeF size);
    void runAutoFit(QSizeF size);

    Clock &m_clock;
    Hooks m_hooks;
    bool m_fitPending = true;
    bool m_probing = false;
    std::optional<QSizeF> m_lastSize;
    TimerHandle m_debounce;
};
