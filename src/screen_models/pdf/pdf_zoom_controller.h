#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/observable/broadcast.h"

#include <QString>
#include <memory>
#include <optional>

class SettingsRepository;

// "pdf_zoom_" followed by the song id: the zoom × 100, rounded.
QString pdfZoomSettingKey(const QString &songId);

// The zoom of one page's PDF chart, 1 (the page fits the width) to 4, kept per song in the
// settings. A change is written 400 ms after the last one, and at once when the next song loads
// and on dispose. A load that a later load or change overtook is dropped (the generation).
class PdfZoomController {
public:
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 4.0;
    static constexpr std::chrono::milliseconds kWriteDelay{400};

    PdfZoomController(SettingsRepository &settings, Clock &clock);
    ~PdfZoomController();
    PdfZoomController(const PdfZoomController &) = delete;
    PdfZoomController &operator=(const PdfZoomController &) = delete;

    double zoom() const { return m_zoom; }
    quint64 generation() const { return m_generation; }
    const std::optional<QString> &songId() const { return m_songId; }
    // Tells the new zoom whenever it changes, until dispose.
    Broadcast<double> &changes() { return m_changes; }

    void zoomBy(double delta);
    void setScale(double zoom);
    void resetToFit();
    // Writes the previous song's pending zoom under its key, shows 1, then the song's stored zoom.
    Task<> loadFor(QString songId);
    void dispose();

private:
    bool apply(double zoom);
    void change(double zoom);
    void flushPendingWrite();

    SettingsRepository &m_settings;
    Clock &m_clock;
    std::optional<QString> m_songId;
    double m_zoom = kMinZoom;
    quint64 m_generation = 0;
    TimerHandle m_pendingWrite;
    bool m_disposed = false;
    LifeGuard m_life;
    Broadcast<double> m_changes;
};
