/*
 * Lets Spotify requests through under three limits: a place in the limiter, a spacing between
 * starts while others queue, and a shared pause. A request that meets the pause isn't sent; its
 * caller learns the end of the pause through the callback and gets no result.
 */
#include "metadata/spotify_o_embed_throttle.h"

#include "common/async/delay.h"
#include "common/clock.h"
#include "metadata/concurrency_limiter.h"

SpotifyOEmbedThrottle::SpotifyOEmbedThrottle(ConcurrencyLimiter &limiter, Clock &clock) : m_limiter(limiter), m_clock(clock) {}

// A pause can be lengthened but not shortened: with one until 9000, a call with 7000 changes
// nothing.
void SpotifyOEmbedThrottle::pauseUntil(qint64 utcMillis)
{
    if (!m_pausedUntil || utcMillis > *m_pausedUntil)
        m_pausedUntil = utcMillis;
}

std::optional<qint64> SpotifyOEmbedThrottle::pausedUntil(qint64 nowMillis)
{
    if (m_pausedUntil && *m_pausedUntil > nowMillis)
        return m_pausedUntil;
    m_pausedUntil.reset();
    return std::nullopt;
}

Task<std::optional<SpotifyOEmbedResult>> SpotifyOEmbedThrottle::run(std::function<Task<SpotifyOEmbedResult>()> action,
                                                                    std::function<void(qint64)> onPaused)
{
    // A request dropped at tear-down ends after the throttle and its limiter have gone.
    const LifeToken alive = m_life.token();
    co_await m_limiter.enter();
    if (!alive)
        co_return std::nullopt;
    std::optional<SpotifyOEmbedResult> result;
    try {
        result = co_await runInside(std::move(action), std::move(onPaused));
    } catch (...) {
        // The place goes back on failure too; otherwise each exception would cost one for good,
        // and waiters could be left hanging.
        if (alive)
            m_limiter.leave();
        throw;
    }
    if (!alive)
        co_return std::nullopt;
    m_limiter.leave();
    co_return result;
}

Task<std::optional<SpotifyOEmbedResult>> SpotifyOEmbedThrottle::runInside(std::function<Task<SpotifyOEmbedResult>()> action,
                                                                          std::function<void(qint64)> onPaused)
{
    // Checked before a slot is taken, so turned-away requests don't push back the later ones.
    if (const std::optional<qint64> until = pausedUntil(m_clock.nowUtcMillis())) {
        onPaused(*until);
        co_return std::nullopt;
    }
    const qint64 now = m_clock.nowUtcMillis();
    // With the next free slot at 1200 and the time at 1000, this request gets 1200 and waits 200
    // ms; a slot already past becomes now.
    const qint64 slot = std::max(now, m_nextFreeSlot.value_or(now));
    m_nextFreeSlot = slot + kSpacing.count();
    // The slot is booked either way, but the wait is skipped when nobody queues in the limiter, so
    // a few lone requests start at once.
    if (slot > now && m_limiter.pendingCount() > 0) {
        Delay wait(m_clock, std::chrono::milliseconds(slot - now));
        co_await wait;
    }
    // Another request's answer may have set a pause during the wait, so it is checked again just
    // before sending.
    if (const std::optional<qint64> until = pausedUntil(m_clock.nowUtcMillis())) {
        onPaused(*until);
        co_return std::nullopt;
    }
    co_return co_await action();
}
