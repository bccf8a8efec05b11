#pragma once

#include "chart/spotify/spotify_metadata_service.h"
#include "common/async/life_guard.h"
#include "common/clock.h"
#include "metadata/shared_answer.h"
#include "metadata/spotify_o_embed_client.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <memory>

class OEmbedCacheRepository;
class SpotifyOEmbedThrottle;

// Spotify track metadata over oEmbed, kept in the library's cache across runs. Concurrent and later
// asks of one link share its one resolution; a link found missing (404, 410) is never asked again;
// every other failure is retried after a back-off (1, 2, 4... minutes, a quarter either way, at most
// 6 hours, or the server's retry-after when longer) by a sweep that announces what it resolved.
// A rate limit, or five unavailable answers in a row, pauses every request of the throttle.
// It lives as long as the run; a request its end drops finishes without touching it.
class OEmbedSpotifyMetadataService final : public SpotifyMetadataService {
public:
    static constexpr std::chrono::seconds kDefaultRateLimitPause{60};
    static constexpr std::chrono::seconds kUnavailablePause{60};
    static constexpr int kUnavailableStreakPause = 5;
    static constexpr std::chrono::hours kMaxBackOff{6};
    static constexpr std::chrono::seconds kMinSweepDelay{1};
    // Lookups a prefetch starts in one event (each costs some tens of microseconds).
    static constexpr qsizetype kPrefetchSlice = 200;

    struct Services {
        OEmbedCacheRepository &cache;
        SpotifyOEmbedClient &client;
        SpotifyOEmbedThrottle &throttle;
        Clock &clock;
    };

    OEmbedSpotifyMetadataService(Services services, QRandomGenerator random);
    ~OEmbedSpotifyMetadataService() override;

    Task<std::optional<SpotifyOEmbedMetadata>> resolve(QString link) override;
    void prefetch(QStringList links) override;
    Broadcast<QSet<QString>> &resolvedUrls() override { return m_resolvedUrls; }

    // Asks again for every link whose deferral has passed; announces the ones found, as one set.
    void sweep();
    // No sweep runs or announces after this.
    void dispose();

    // The wait before attempt n, or the retry-after when that is longer.
    std::chrono::milliseconds backOff(qint64 attempt, std::optional<std::chrono::seconds> retryAfter);

private:
    using Resolution = SharedAnswer<SpotifyOEmbedMetadata>;


    Task<> prefetchInSlices(QStringList links);
    Task<std::optional<SpotifyOEmbedMetadata>> resolveLookupUrl(QString url);
    Task<> resolveUncached(QString url, Resolution resolution);
    // Attempts so far come from the cache row (0 without one); a retry-after of 0 is none.
    Task<std::optional<SpotifyOEmbedMetadata>> fetchAndRecord(QString url, qint64 attemptsSoFar);
    Task<> recordFailure(QString url, qint64 attemptsSoFar, bool permanent, std::chrono::seconds retryAfter);
    Task<> sweepDue(QStringList due);
    void defer(const QString &url, qint64 untilMillis);
    void clearDeferral(const QString &url);
    void markPermanent(const QString &url);
    void scheduleSweep();

    Services m;
    QRandomGenerator m_random;
    QHash<QString, Resolution> m_inFlight;
    QSet<QString> m_permanent;
    QHash<QString, qint64> m_deferredUntil;
    int m_unavailableStreak = 0;
    TimerHandle m_sweepTimer;
    std::optional<qint64> m_sweepDue;
    Broadcast<QSet<QString>> m_resolvedUrls;
    bool m_disposed = false;
    LifeGuard m_life;
};
