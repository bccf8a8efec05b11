/*
 * Resolves Spotify links to metadata from memory, then the cache, then a throttled request, and
 * schedules retries for what failed. Each lookup URL moves between three collections: m_inFlight
 * holds running lookups and also finished ones that found something, m_permanent those not to be
 * asked again, m_deferredUntil those waiting for a retry time. One timer serves the earliest
 * deferral; its sweep sends due links through the same path as an ordinary ask. Coroutines that
 * outlast a wait check a life token before they touch members again.
 */
#include "metadata/o_embed_spotify_metadata_service.h"

#include "chart/spotify/spotify_links.h"
#include "common/async/fire_and_forget.h"
#include "common/async/next_event.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/o_embed_cache_repository.h"
#include "metadata/spotify_o_embed_throttle.h"

#include <cmath>

using namespace std::chrono_literals;

namespace {

QDateTime utcTime(qint64 millis)
{
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
}

} // namespace

OEmbedSpotifyMetadataService::OEmbedSpotifyMetadataService(Services services, QRandomGenerator random)
    : m(services), m_random(random)
{
}

OEmbedSpotifyMetadataService::~OEmbedSpotifyMetadataService()
{
    dispose();
}

// Doubles the wait per attempt and spreads it by a random factor from 0.75 to 1.25, so links that
// failed together don't all return together. Attempt 3 gives 4 minutes times the factor, so 3 to 5
// minutes. From attempt 10 on, even the shortest value (512 * 0.75 = 384 minutes) exceeds the cap
// of 360.
std::chrono::milliseconds OEmbedSpotifyMetadataService::backOff(qint64 attempt, std::optional<std::chrono::seconds> retryAfter)
{
    // The clamp treats attempts below 1 as the first and keeps the power of two small enough for
    // the conversion to milliseconds.
    const qint64 exponent = std::clamp<qint64>(attempt - 1, 0, 30);
    const double factor = 0.75 + 0.5 * m_random.generateDouble();
    const double minutes = std::ldexp(1.0, static_cast<int>(exponent)) * factor;
    const std::chrono::milliseconds wait(static_cast<qint64>(std::min(minutes * 60'000.0, double(std::chrono::milliseconds(kMaxBackOff).count()))));
    // The server's wait is compared after the cap, so a retry-after of 8 hours is kept whole.
    if (retryAfter && *retryAfter > wait)
        return *retryAfter;
    return wait;
}

Task<std::optional<SpotifyOEmbedMetadata>> OEmbedSpotifyMetadataService::resolve(QString link)
{
    // The lookup URL, not the link as given, is the key of the collections and the cache; a link
    // without one resolves to nothing and leaves no trace.
    const std::optional<QString> url = spotifyOEmbedLookupUrl(link);
    if (!url)
        co_return std::nullopt;
    co_return co_await resolveLookupUrl(*url);
}

void OEmbedSpotifyMetadataService::prefetch(QStringList links)
{
    fireAndForget(prefetchInSlices(std::move(links)), QStringLiteral("Spotify metadata prefetch"));
}

Task<> OEmbedSpotifyMetadataService::prefetchInSlices(QStringList links)
{
    const LifeToken alive = m_life.token();
    for (qsizetype i = 0; i < links.size(); ++i) {
        // A library's worth of links would hold the UI thread for several frames in one event.
        if (i > 0 && i % kPrefetchSlice == 0) {
            // The service may be disposed or destroyed while this waits, hence the check before
            // the loop goes on.
            co_await NextEvent();
            if (!alive || m_disposed)
                co_return;
        }
        if (const std::optional<QString> url = spotifyOEmbedLookupUrl(links[i]))
            fireAndForget(resolveLookupUrl(*url), QStringLiteral("Spotify metadata prefetch"));
    }
}

// Joins the lookup already held for this URL or starts one. A permanent failure or a deferral that
// hasn't passed answers nothing at once, without reading the cache.
Task<std::optional<SpotifyOEmbedMetadata>> OEmbedSpotifyMetadataService::resolveLookupUrl(QString url)
{
    const auto running = m_inFlight.constFind(url);
    Resolution resolution = running != m_inFlight.cend() ? *running : Resolution();
    if (running == m_inFlight.cend()) {
        if (m_permanent.contains(url))
            co_return std::nullopt;
        const auto deferred = m_deferredUntil.constFind(url);
        if (deferred != m_deferredUntil.cend() && m.clock.nowUtcMillis() < *deferred)
            co_return std::nullopt;
        // Inserted before the lookup starts, so that a lookup that ends quickly finds its entry to
        // remove. Inserting afterwards could leave a finished empty answer behind, which would
        // block later retries.
        m_inFlight.insert(url, resolution);
        fireAndForget(resolveUncached(url, resolution), QStringLiteral("Spotify metadata"));
    }
    co_return co_await resolution;
}

// Lets the cache row decide: metadata is the answer, a permanent failure is remembered, a retry
// time still ahead becomes a deferral, and anything else leads to a request. Whichever way it
// goes, the resolution is finished at the end, since its waiters would otherwise hang.
Task<> OEmbedSpotifyMetadataService::resolveUncached(QString url, Resolution resolution)
{
    std::optional<SpotifyOEmbedMetadata> result;
    try {
        const std::optional<OEmbedCacheEntry> row = co_await m.cache.getEntry(url);
        if (row && row->metadata()) {
            clearDeferral(url);
            result = row->metadata();
        } else if (row && row->permanentFailure()) {
            markPermanent(url);
        } else if (row && !row->canRetryAt(utcTime(m.clock.nowUtcMillis()))) {
            defer(url, row->retryAt()->toMSecsSinceEpoch());
        } else {
            result = co_await fetchAndRecord(url, row ? row->failureAttempts() : 0);
        }
    } catch (...) {
        logDebug(QStringLiteral("Spotify metadata for ") + url + QStringLiteral(" failed: ") + describeException(std::current_exception()));
        // An exception, from the cache for instance, counts as a first attempt: the link is due
        // again in 45 to 75 seconds, and no failure is written to the cache.
        defer(url, m.clock.nowUtcMillis() + backOff(1, std::nullopt).count());
    }
    resolution.finish(std::move(result));
}

// Runs one request through the throttle and turns its outcome into cache rows, deferrals and
// pauses. The lambda writes to a local by reference, which holds because this coroutine's frame
// outlives the throttled task it awaits.
Task<std::optional<SpotifyOEmbedMetadata>> OEmbedSpotifyMetadataService::fetchAndRecord(QString url, qint64 attemptsSoFar)
{
    const LifeToken alive = m_life.token();
    std::optional<qint64> pausedUntil;
    std::function<Task<SpotifyOEmbedResult>()> request = [client = &m.client, url] { return client->fetch(url); };
    std::function<void(qint64)> onPaused = [&pausedUntil](qint64 until) { pausedUntil = until; };
    Task<std::optional<SpotifyOEmbedResult>> throttled = m.throttle.run(std::move(request), std::move(onPaused));
    const std::optional<SpotifyOEmbedResult> result = co_await throttled;
    // A request dropped at tear-down ends after the service has gone.
    if (!alive)
        co_return std::nullopt;
    if (!result) {
        // A request turned away by a pause was not sent, so it isn't recorded as an attempt; the
        // link just waits for the pause to end.
        defer(url, pausedUntil.value_or(m.clock.nowUtcMillis()));
        co_return std::nullopt;
    }
    const qint64 now = m.clock.nowUtcMillis();
    if (const auto *found = std::get_if<SpotifyOEmbedFound>(&*result)) {
        m_unavailableStreak = 0;
        co_await m.cache.put(found->metadata);
        clearDeferral(url);
        co_return found->metadata;
    }
    if (std::holds_alternative<SpotifyOEmbedMissing>(*result)) {
        m_unavailableStreak = 0;
        co_await recordFailure(url, attemptsSoFar, true, 0s);
        markPermanent(url);
        co_return std::nullopt;
    }
    if (const auto *limited = std::get_if<SpotifyOEmbedRateLimited>(&*result)) {
        m_unavailableStreak = 0;
        // Without a retry-after the throttle pauses for 60 seconds, but the link keeps its own
        // back-off. A first failure may thus be due after 45 seconds, meet the pause and be
        // deferred again to its end.
        m.throttle.pauseUntil(now + std::chrono::milliseconds(limited->retryAfter.value_or(kDefaultRateLimitPause)).count());
        co_await recordFailure(url, attemptsSoFar, false, limited->retryAfter.value_or(0s));
        co_return std::nullopt;
    }
    // The streak counts across links, as failures of different links in a row point to the
    // service. It restarts at 0 after a pause, so the next pause takes five more.
    if (++m_unavailableStreak >= kUnavailableStreakPause) {
        m_unavailableStreak = 0;
        m.throttle.pauseUntil(now + std::chrono::milliseconds(kUnavailablePause).count());
    }
    co_await recordFailure(url, attemptsSoFar, false, 0s);
    co_return std::nullopt;
}

Task<> OEmbedSpotifyMetadataService::recordFailure(QString url, qint64 attemptsSoFar, bool permanent, std::chrono::seconds retryAfter)
{
    const qint64 attempts = attemptsSoFar + 1;
    const qint64 now = m.clock.nowUtcMillis();
    std::optional<QDateTime> retryAt;
    if (permanent) {
        clearDeferral(url);
    } else {
        const qint64 due = now + backOff(attempts, retryAfter > 0s ? std::optional(retryAfter) : std::nullopt).count();
        retryAt = utcTime(due);
        // Deferred before the cache write is awaited, so an ask that arrives during the write sees
        // the deferral and sends no second request.
        defer(url, due);
    }
    const QDateTime failedAt = utcTime(now);
    Task<> write = m.cache.recordFailure(url, attempts, failedAt, permanent, retryAt);
    co_await write;
}

void OEmbedSpotifyMetadataService::defer(const QString &url, qint64 untilMillis)
{
    m_deferredUntil.insert(url, untilMillis);
    // Removed before scheduling, because scheduleSweep skips links in flight and would miss this
    // one. Waiters keep their own copy of the shared answer and still hear the outcome.
    m_inFlight.remove(url);
    scheduleSweep();
}

void OEmbedSpotifyMetadataService::clearDeferral(const QString &url)
{
    m_deferredUntil.remove(url);
    // While other deferrals remain the timer stays, even if it was set for this link: it may fire
    // with nothing due, and the sweep then sets the next time.
    if (m_deferredUntil.isEmpty()) {
        m_sweepTimer.cancel();
        m_sweepDue.reset();
    }
}

void OEmbedSpotifyMetadataService::markPermanent(const QString &url)
{
    m_permanent.insert(url);
    clearDeferral(url);
    m_inFlight.remove(url);
}

void OEmbedSpotifyMetadataService::scheduleSweep()
{
    if (m_disposed)
        return;
    std::optional<qint64> earliest;
    for (auto it = m_deferredUntil.cbegin(); it != m_deferredUntil.cend(); ++it) {
        // A link being retried keeps its old, passed deferral until it ends. Counting it here
        // would fire the timer again and again during the request.
        if (!m_inFlight.contains(it.key()) && (!earliest || it.value() < *earliest))
            earliest = it.value();
    }
    if (!earliest)
        return;
    // A timer that fires early enough is kept: one due at 5000 stays for a deferral at 8000 but is
    // replaced for one at 3000.
    if (m_sweepTimer.isScheduled() && m_sweepDue && *m_sweepDue <= *earliest)
        return;
    m_sweepTimer.cancel();
    // An overdue deferral gives a negative difference; the minimum of one second keeps sweeps from
    // following each other without a break.
    const std::chrono::milliseconds wait = std::max(std::chrono::milliseconds(*earliest - m.clock.nowUtcMillis()),
                                                    std::chrono::milliseconds(kMinSweepDelay));
    m_sweepTimer = m.clock.singleShot(wait, [this] { sweep(); });
    m_sweepDue = earliest;
}

void OEmbedSpotifyMetadataService::sweep()
{
    if (m_disposed)
        return;
    m_sweepTimer.cancel();
    m_sweepDue.reset();
    const qint64 now = m.clock.nowUtcMillis();
    // Collected first, since the retries change m_deferredUntil and must not do so during the
    // iteration.
    QStringList due;
    for (auto it = m_deferredUntil.cbegin(); it != m_deferredUntil.cend(); ++it) {
        if (it.value() <= now)
            due << it.key();
    }
    if (!due.isEmpty())
        fireAndForget(sweepDue(due), QStringLiteral("Spotify metadata sweep"));
    scheduleSweep();
}

Task<> OEmbedSpotifyMetadataService::sweepDue(QStringList due)
{
    const LifeToken alive = m_life.token();
    // The lookups are all created before the first is awaited; answers[i] belongs to due[i].
    std::vector<Task<std::optional<SpotifyOEmbedMetadata>>> answers;
    answers.reserve(static_cast<std::size_t>(due.size()));
    for (const QString &url : due)
        answers.push_back(resolveLookupUrl(url));
    QSet<QString> found;
    for (qsizetype i = 0; i < due.size(); ++i) {
        if (co_await answers[static_cast<std::size_t>(i)])
            found.insert(due[i]);
    }
    if (!found.isEmpty() && alive && !m_disposed)
        m_resolvedUrls.publish(found);
}

void OEmbedSpotifyMetadataService::dispose()
{
    // Lookups still running may go on to record deferrals, but with this flag set scheduleSweep no
    // longer starts a timer for them.
    m_disposed = true;
    m_sweepTimer.cancel();
    m_sweepDue.reset();
}
