#pragma once

#include "screen_models/setlist/save_debounce.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The chart's lyric size as the user chose it (none: the window width's default), kept within
// 12..40 and stored as a whole number 200 ms after the last change, or at once on flush.
class ChartTextSize {
public:
    static constexpr double kMinSize = 12;
    static constexpr double kMaxSize = 40;
    // One enlarge or shrink, and the pinch's step.
    static constexpr double kStep = 2;
    static constexpr std::chrono::milliseconds kWriteDelay{200};
    static constexpr auto kSettingKey = "chart_text_size";

    ChartTextSize(Clock &clock, std::function<void(int size)> store);

    const std::optional<double> &chosen() const { return m_chosen; }
    double effective(double windowWidth) const;

    // A stored value that reads as an integer becomes the chosen size, clamped; anything else keeps
    // the width default.
    void loadStored(const std::optional<QString> &stored);
    // Clamps; false (and nothing stored) when it equals the chosen size.
    bool set(double size);
    bool change(double delta, double windowWidth) { return set(effective(windowWidth) + delta); }
    // Stores a pending size now; the page calls it when it closes.
    void flush() { m_write.flush(); }
    bool writePending() const { return m_write.isPending(); }

private:
    std::optional<double> m_chosen;
    std::function<void(int)> m_store;
    SaveDebounce m_write;
};
