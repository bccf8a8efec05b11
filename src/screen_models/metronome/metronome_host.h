#pragma once

#include "common/async/task.h"
#include "common/observable/value_holder.h"
#include "screen_models/metronome/metronome_sequence.h"
#include "screen_models/metronome/metronome_tick.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class SettingsRepository;

// The metronome of one page (the chart view or the stage): on or off, the run number that makes
// every start a fresh indicator, counting in, flash on beat, the count-in measures read from the
// settings, and the chart view's pause. It owns the tick that the indicator and the edge glow share.
class MetronomeHost final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kFlashEnabledKey = "metronome_flash_enabled";
    static constexpr auto kCountInMeasuresKey = "metronome_count_in_measures";
    static constexpr auto kNoTempoMessage = "No tempo set for this song";
    static constexpr double kFallbackBpm = 120;

    struct Hooks {
        SettingsRepository &settings;
        // The song's tempo as the page plays it; none when it has none (never 0 or below).
        std::function<std::optional<qint64>()> effectiveTempo;
        std::function<int()> beatsPerBar;
        std::function<void(const QString &message)> showMessage;
        // On, run number, count-in measures or the pause changed: the page rebuilds its overlay
        // and toggle.
        std::function<void()> onChanged;
    };

    explicit MetronomeHost(Hooks hooks, QObject *parent = nullptr);

    bool on() const { return m_on; }
    int runNumber() const { return m_runNumber; }
    int countInMeasures() const { return m_countInMeasures; }
    bool paused() const { return m_paused; }
    bool hasTempo() const { return m_hooks.effectiveTempo().has_value(); }
    ValueHolder<bool> &countingIn() { return m_countingIn; }
    ValueHolder<bool> &flashEnabled() { return m_flashEnabled; }
    MetronomeTick &tick() { return m_tick; }

    // Reads the flash setting and the count-in; the page calls it once when it opens.
    Task<> loadMetronomeSettings();
    // Reads the count-in again (after a page over this one closed).
    Task<> loadCountInMeasures();
    // Re-reads the stored flash setting (after the tempo dialog closed).
    Task<> reloadFlashEnabled();

    // The M key, the menu row and the toggle button: without a tempo it only shows the message.
    void toggleMetronome();
    // Off, not counting in, not paused; the page calls it on a song change and when it is covered.
    void stopMetronome();
    void onCountInComplete();
    // The chart view's double tap on the indicator, only while on.
    void togglePause();
    // The F key and the indicator's tap: flips flash on beat and stores it.
    void toggleFlash();

    // What the indicator runs with now; `pausable` is the chart view, where the pause stops it.
    MetronomeIndicatorConfig indicatorConfig(bool pausable) const;

private:
    void changed();

    Hooks m_hooks;
    bool m_on = false;
    int m_runNumber = 0;
    int m_countInMeasures = 1;
    bool m_paused = false;
    ValueHolder<bool> m_countingIn{false};
    ValueHolder<bool> m_flashEnabled{true};
    MetronomeTick m_tick;
};
