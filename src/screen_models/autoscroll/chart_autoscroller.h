#pragma once

#include "common/async/frame_ticker.h"
#include "common/async/generation.h"
#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>

class AutoscrollScrollPosition;
class SettingsRepository;
class Song;
class SongRepository;

// round(offset × ratio) / ratio when both are finite and the ratio is above 0; else the offset.
double snapScrollOffsetToDevicePixels(double offset, double devicePixelRatio);

// The autoscroller's transport as the pill shows it.
struct AutoscrollTransport {
    bool playing = false;
    double seconds = 60;
    bool operator==(const AutoscrollTransport &) const = default;
};

// Moves a chart from where it stands to its end in a per-song number of seconds (10..1800) for the
// whole scroll extent, one jump per frame. The exact offset is kept apart from the offset written,
// which lands on the device pixel grid, so slow speeds add up sub-pixel steps without drifting; an
// offset moved by someone else is taken up where it stands. It stops exactly at the end. The speed
// is read per song from "autoscroll_speed_" and the id, else the song's autoscroll or duration
// seconds, else 60, and written 400 ms after the last change, when the song changes and on disposal.
class ChartAutoscroller final : public QObject {
    Q_OBJECT
public:
    static constexpr double kMinSeconds = 10;
    static constexpr double kMaxSeconds = 1800;
    static constexpr double kDefaultSeconds = 60;
    static constexpr double kFasterFactor = 0.8;
    static constexpr double kSlowerFactor = 1.25;
    static constexpr std::chrono::milliseconds kWriteDelay{400};

    ChartAutoscroller(AutoscrollScrollPosition &position, SettingsRepository &settings, Clock &clock,
                      std::function<double()> refreshRateHz = {}, QObject *parent = nullptr);
    ~ChartAutoscroller() override;

    static QString autoscrollSpeedSettingKey(const QString &songId);
    // The song's autoscroll seconds, else its duration seconds, else 60.
    static qint64 savedSecondsFor(const Song &song);

    ValueHolder<AutoscrollTransport> &transport() { return m_transport; }
    bool playing() const { return m_transport.value().playing; }
    double seconds() const { return m_transport.value().seconds; }
    // A chart that fits, or a position at its end, does not start.
    bool canPlay() const;

    void play();
    void pause();
    // Like pause; the pages call it when they switch songs.
    void stop();
    void toggle();
    // Multiplies the seconds (0.8 faster, 1.25 slower), within 10..1800; at a bound it changes and
    // writes nothing.
    void nudge(double factor);
    // A drag of the chart by the user began: a playing autoscroll pauses. Keys and the wheel never
    // call this.
    void handleUserDrag();
    // Shows the song's saved seconds at once, then its stored speed; writes a pending speed of the
    // previous song first. Neither starts nor stops playback.
    Task<> loadFor(Song song, SongRepository &songs);

    // One frame, with the time since the ticker started.
    void onFrame(std::chrono::microseconds elapsed);

private:
    void setTransport(bool playing, double seconds);
    void scheduleWrite();
    // Starts the pending write now, if there is one; its task completes when it is stored.
    std::optional<Task<>> flushPendingWrite();
    // A failed write is logged in one line; the speed stays in memory.
    static Task<> writeSpeed(SettingsRepository &settings, QString key, qint64 seconds);
    static Task<> load(QPointer<ChartAutoscroller> self, Song song, SongRepository &songs);

    AutoscrollScrollPosition &m_position;
    SettingsRepository &m_settings;
    FrameTicker m_ticker;
    ValueHolder<AutoscrollTransport> m_transport;
    Clock &m_clock;
    TimerHandle m_writeTimer;
    bool m_writePending = false;
    Generation m_generation;
    std::chrono::microseconds m_lastElapsed{0};
    double m_exactOffset = 0;
    double m_lastWrittenOffset = 0;
    double m_devicePixelRatio = 1;
    std::optional<QString> m_songId;
    bool m_disposed = false;
};
