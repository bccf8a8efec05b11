#pragma once

#include "common/async/generation.h"
#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/clock.h"

#include <QHash>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SettingsRepository;

// The stage's text size: the baseline (the user's minimum stage text size), a manual size per
// song, and the automatic size that the last fit found. The size shown is the manual size when
// there is one, else the automatic one. Manual sizes are written 200 ms after the last change, when
// the next song loads and when the controller goes; a reset to automatic writes 0 at once. Loads
// and fits that a later load, manual change or reset overtook change nothing (the generation).
class PerformanceTextFitController {
public:
    static constexpr double kMinSize = 16;
    static constexpr double kMaxSize = 40;
    static constexpr double kDefaultSize = 28;
    static constexpr double kSizeStep = 2;
    static constexpr std::chrono::milliseconds kWriteDelay{200};
    static constexpr auto kBaselineKey = "performance_text_size";

    // Whether the whole chart fits its area at a text size.
    using Probe = std::function<bool(double size)>;

    // onChanged runs after every change of what the controller shows or decides.
    PerformanceTextFitController(SettingsRepository &settings, Clock &clock, std::function<void()> onChanged);
    // Writes a pending manual size.
    ~PerformanceTextFitController();
    PerformanceTextFitController(const PerformanceTextFitController &) = delete;
    PerformanceTextFitController &operator=(const PerformanceTextFitController &) = delete;

    // "performance_manual_size_" followed by the song id.
    static QString manualSizeSettingKey(const QString &songId);
    // The song, the area rounded to whole pixels, the baseline rounded, then `fitInputs` (what else
    // shapes the chart): "abc|1180|702|28|..." for song abc on 1180.4 by 701.6 at baseline 28.
    static QString fitCacheKey(const QString &songId, QSizeF area, double baseline, const QString &fitInputs);

    double baseline() const { return m_baseline; }
    const std::optional<double> &manualSize() const { return m_manual; }
    double automaticSize() const { return m_automatic; }
    double shownSize() const { return m_manual.value_or(m_automatic); }
    const std::optional<QString> &songId() const { return m_songId; }
    quint64 generation() const { return m_generation.current(); }
    bool hasPendingWrite() const { return m_pendingWrite.isScheduled(); }

    // Reads the baseline; an absent or unreadable value leaves 28.
    Task<> loadBaseline();
    // Writes any pending size, then manages this song: automatic at the baseline, then its stored
    // manual size when one is stored and not 0.
    Task<> loadFor(QString songId);
    // Clamped to 16..40; the same size again changes nothing.
    void setManual(double size);
    // The size shown, 2 bigger (+1) or smaller (-1).
    void step(int direction);
    // Back to automatic; 0 is written under the song's key at once.
    void resetToAuto();

    // The largest size from the baseline (rounded up to the even grid) up to 40 at which the chart
    // fits, found by bisection; when none fits, the first of up to three sizes below that fits
    // (never below 16), else the baseline. Nothing while a manual size is set or no song is.
    // Results are kept under fitCacheKey, and a cached one is applied without probing.
    void resolveAuto(const Probe &probe, QSizeF area, const QString &fitInputs);

private:
    static Task<> readBaseline(LifeToken alive, PerformanceTextFitController *self);
    static Task<> readManual(LifeToken alive, PerformanceTextFitController *self, QString songId, quint64 ticket);
    void flushPendingWrite();
    void writeSize(const QString &songId, int size);
    void applyAuto(double size);

    SettingsRepository &m_settings;
    Clock &m_clock;
    std::function<void()> m_onChanged;
    std::optional<QString> m_songId;
    double m_baseline = kDefaultSize;
    std::optional<double> m_manual;
    double m_automatic = kDefaultSize;
    Generation m_generation;
    TimerHandle m_pendingWrite;
    QHash<QString, double> m_fitCache;
    LifeGuard m_life;
};
