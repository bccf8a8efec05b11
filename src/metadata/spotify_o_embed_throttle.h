#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "metadata/spotify_o_embed_client.h"

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class ConcurrencyLimiter;

// Every Spotify oEmbed request of the run goes through one throttle: inside the limiter, spaced
// 250 ms apart only while others wait (a lone request goes at once), and none while it is paused.
class SpotifyOEmbedThrottle {
public:
    static constexpr std::chrono::milliseconds kSpacing{250};

    SpotifyOEmbedThrottle(ConcurrencyLimiter &limiter, Clock &clock);

    // The action's result, or none when paused (then onPaused is told until when, in UTC ms).
    Task<std::optional<SpotifyOEmbedResult>> run(std::function<Task<SpotifyOEmbedResult>()> action,
                                                 std::function<void(qint64 pausedUntilMs)> onPaused);
    // Extends the pause; a shorter one never shortens a longer one.
    void pauseUntil(qint64 utcMillis);
    // The end of the pause while it lies after now; a pause that has passed is cleared.
    std::optional<qint64> pausedUntil(qint64 nowMillis);

private:
    Task<std::optional<SpotifyOEmbedResult>> runInside(std::function<Task<SpotifyOEmbedResult>()> action,
                                                       std::function<void(qint64)> onPaused);

    ConcurrencyLimiter &m_limiter;
    Clock &m_clock;
    std::optional<qint64> m_pausedUntil;
    std::optional<qint64> m_nextFreeSlot;
    LifeGuard m_life;
};
