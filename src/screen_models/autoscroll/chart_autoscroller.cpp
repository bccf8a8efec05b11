/*
 * Scrolls a chart from a frame ticker and remembers each song's speed in the settings. play()
 * notes the starting offset and starts the ticker, and onFrame() advances from there until the
 * end. The playing flag and the seconds live only in m_transport, which setTransport() replaces as
 * a whole. Speed changes are written after a delay, or flushed early by a song change or the
 * destructor. Loading is a coroutine that a nudge, a newer load or destruction can overtake, so it
 * checks again after its waits.
 */
#include "screen_models/autoscroll/chart_autoscroller.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/settings_repository.h"
#include "data/repository/song_repository.h"
#include "records/song.h"
#include "screen_models/autoscroll/autoscroll_scroll_position.h"

#include <algorithm>
#include <cmath>

namespace {

double clampSeconds(double seconds)
{
    return std::clamp(seconds, ChartAutoscroller::kMinSeconds, ChartAutoscroller::kMaxSeconds);
}

} // namespace

// For example 10.4 at ratio 2 is 20.8 device pixels, rounds to 21 and gives 10.5.
double snapScrollOffsetToDevicePixels(double offset, double devicePixelRatio)
{
    if (!std::isfinite(offset) || !std::isfinite(devicePixelRatio) || devicePixelRatio <= 0)
        return offset;
    return std::round(offset * devicePixelRatio) / devicePixelRatio;
}

ChartAutoscroller::ChartAutoscroller(AutoscrollScrollPosition &position, SettingsRepository &settings, Clock &clock,
                                     std::function<double()> refreshRateHz, QObject *parent)
    : QObject(parent), m_position(position), m_settings(settings), m_ticker(clock, std::move(refreshRateHz)),
      m_transport(AutoscrollTransport{false, kDefaultSeconds}), m_clock(clock)
{
}

ChartAutoscroller::~ChartAutoscroller()
{
    m_disposed = true;
    m_ticker.stop();
    // The write may finish after this object is gone. writeSpeed() is static and holds its own key
    // and number, so it needs only the settings to live on.
    if (std::optional<Task<>> write = flushPendingWrite())
        fireAndForget(std::move(*write), QStringLiteral("autoscroll speed"));
}

QString ChartAutoscroller::autoscrollSpeedSettingKey(const QString &songId)
{
    return QStringLiteral("autoscroll_speed_") + songId;
}

// Not clamped here; load() does that, so a song of 4000 seconds shows as 1800.
qint64 ChartAutoscroller::savedSecondsFor(const Song &song)
{
    if (song.autoscrollSeconds())
        return *song.autoscrollSeconds();
    if (song.durationSeconds())
        return *song.durationSeconds();
    return static_cast<qint64>(kDefaultSeconds);
}

bool ChartAutoscroller::canPlay() const
{
    return m_position.attached() && m_position.maxExtent() > 0 && m_position.offset() < m_position.maxExtent();
}

void ChartAutoscroller::play()
{
    if (!canPlay())
        return;
    // The ticker counts from 0 again after a start, so this must restart too, or the first step
    // would be negative.
    m_lastElapsed = std::chrono::microseconds{0};
    m_exactOffset = m_lastWrittenOffset = m_position.offset();
    m_devicePixelRatio = m_position.devicePixelRatio().value_or(1);
    m_ticker.stop();
    m_ticker.start([this](std::chrono::microseconds elapsed) { onFrame(elapsed); });
    setTransport(true, seconds());
}

void ChartAutoscroller::pause()
{
    m_ticker.stop();
    setTransport(false, seconds());
}

void ChartAutoscroller::stop()
{
    pause();
}

void ChartAutoscroller::toggle()
{
    if (playing())
        pause();
    else
        play();
}

void ChartAutoscroller::nudge(double factor)
{
    // Advanced even when the speed is at a bound, so that a load still waiting cannot replace what
    // the user just chose.
    m_generation.advance();
    const double next = clampSeconds(seconds() * factor);
    if (next == seconds())
        return;
    setTransport(playing(), next);
    scheduleWrite();
    // Starts a new time base from the offset the position holds now.
    if (playing())
        play();
}

void ChartAutoscroller::handleUserDrag()
{
    if (playing())
        pause();
}

void ChartAutoscroller::onFrame(std::chrono::microseconds elapsed)
{
    if (!m_position.attached())
        return;
    const double dt = std::chrono::duration<double>(elapsed - m_lastElapsed).count();
    m_lastElapsed = elapsed;
    if (const std::optional<double> ratio = m_position.devicePixelRatio())
        m_devicePixelRatio = *ratio;
    // A chart that shrank until it fits ends here too, at 0.
    const double maxExtent = std::max(m_position.maxExtent(), 0.0);
    // An offset other than the one left by the last frame means something else moved the chart; go
    // on from there.
    if (m_position.offset() != m_lastWrittenOffset)
        m_exactOffset = m_position.offset();
    // The rate covers the whole extent, not the rest of it: 3000 px in 60 s is 50 px a second, and
    // starting halfway takes 30 s.
    m_exactOffset = std::clamp(m_exactOffset + maxExtent / seconds() * dt, 0.0, maxExtent);
    const bool atEnd = m_exactOffset >= maxExtent;
    // Clamped again after snapping, as rounding can overshoot: with an extent of 99.7 at ratio 1,
    // 99.6 snaps to 100. The end itself is not snapped, so the chart stops exactly there.
    const double target = atEnd ? maxExtent : std::clamp(snapScrollOffsetToDevicePixels(m_exactOffset, m_devicePixelRatio), 0.0, maxExtent);
    if (target != m_position.offset())
        m_position.jumpTo(target);
    // What the position holds: a coarser position must not read as someone else's move next frame.
    m_lastWrittenOffset = m_position.offset();
    if (atEnd) {
        m_ticker.stop();
        setTransport(false, seconds());
    }
}

void ChartAutoscroller::setTransport(bool playing, double seconds)
{
    m_transport.set(AutoscrollTransport{playing, seconds});
}

void ChartAutoscroller::scheduleWrite()
{
    // Without a song there is no key to write under; the speed then lives in memory only.
    if (!m_songId)
        return;
    m_writePending = true;
    m_writeTimer = m_clock.singleShot(kWriteDelay, [this] {
        if (std::optional<Task<>> write = flushPendingWrite())
            fireAndForget(std::move(*write), QStringLiteral("autoscroll speed"));
    });
}

// Uses the song and the seconds as they are at the call, so it must run before either is replaced.
// The flag is cleared first, so a second call finds nothing to write.
std::optional<Task<>> ChartAutoscroller::flushPendingWrite()
{
    if (!m_writePending)
        return std::nullopt;
    m_writeTimer.cancel();
    m_writePending = false;
    if (!m_songId)
        return std::nullopt;
    // Stored in whole seconds: two slower nudges from 60 give 93.75, written as 94.
    return writeSpeed(m_settings, autoscrollSpeedSettingKey(*m_songId), std::llround(seconds()));
}

Task<> ChartAutoscroller::writeSpeed(SettingsRepository &settings, QString key, qint64 seconds)
{
    // load() awaits this task before it reads, so a failure ends here and does not keep the next
    // song's speed from loading.
    try {
        Task<> write = settings.setInt(key, seconds);
        co_await write;
    } catch (...) {
        logDebug(QStringLiteral("Autoscroll: the speed was not stored, it stays for this session: ") + describeException(std::current_exception()));
    }
}

Task<> ChartAutoscroller::loadFor(Song song, SongRepository &songs)
{
    // Passes a QPointer to a static coroutine, which can notice after a wait that the object is
    // gone; a member coroutine would hold a bare this.
    return load(this, std::move(song), songs);
}

Task<> ChartAutoscroller::load(QPointer<ChartAutoscroller> self, Song song, SongRepository &songs)
{
    // Before the song and the transport change below, or the previous song's speed would be lost
    // to the new song's value.
    std::optional<Task<>> flushed = self->flushPendingWrite();
    const QString songId = song.id();
    self->m_songId = songId;
    const quint64 ticket = self->m_generation.advance();
    self->setTransport(self->playing(), clampSeconds(static_cast<double>(savedSecondsFor(song))));
    // Bound now, because self may be null after a wait.
    SettingsRepository &settings = self->m_settings;
    // Asked after each wait. The null test comes first since the other conditions go through self.
    const auto overtaken = [&self, &songId, ticket] {
        return !self || self->m_disposed || !self->m_generation.isCurrent(ticket) || self->m_songId != songId;
    };
    // Waits for the write before reading, so loading the same song again sees the speed just
    // stored.
    if (flushed)
        co_await *flushed;
    if (overtaken())
        co_return;
    Task<std::optional<qint64>> read = settings.getInt(autoscrollSpeedSettingKey(songId));
    const std::optional<qint64> stored = co_await read;
    if (overtaken())
        co_return;
    qint64 value = 0;
    if (stored) {
        value = *stored;
    } else {
        // Reads the song again, as the copy passed in may be out of date; that copy serves if the
        // row is gone.
        Task<std::optional<Song>> row = songs.getById(songId);
        const std::optional<Song> current = co_await row;
        if (overtaken())
            co_return;
        value = savedSecondsFor(current.value_or(song));
    }
    // Only shown, not scheduled for writing: a loaded value is not a change by the user.
    self->setTransport(self->playing(), clampSeconds(static_cast<double>(value)));
}
