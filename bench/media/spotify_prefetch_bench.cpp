/*
 * Measures a batch prefetch of 2,000 links when the cache already holds an entry for each. The
 * setup writes the links to seeded songs and stores the entries; each iteration then builds a new
 * service over a counting wrapper of that cache, queues the prefetch as an event and runs the
 * event loop until the wrapper has counted as many answers as there are links. Counter and service
 * last one iteration, while the database, client, limiter and throttle are shared by all of them.
 */
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/song_repository.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_o_embed_service.h"
#include "metadata/concurrency_limiter.h"
#include "metadata/o_embed_spotify_metadata_service.h"
#include "metadata/spotify_o_embed_client.h"
#include "metadata/spotify_o_embed_throttle.h"
#include "seeded_library.h"
#include "support/event_loop.h"
#include "timed_application.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QNetworkAccessManager>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLinkedSongs = 2'000;

QString track(int n)
{
    // Pads the number with zeros to 22 digits, the length of a Spotify track id, so each n gives
    // its own link: track(7) ends in 21 zeros and a 7.
    return QStringLiteral("https://open.spotify.com/track/%1").arg(n, 22, 10, QLatin1Char('0'));
}

// The library's cache, counting the look-ups it answered.
class CountingCache final : public OEmbedCacheRepository {
public:
    explicit CountingCache(OEmbedCacheRepository &cache) : m_cache(cache) {}

    int answered = 0;

    Task<std::optional<OEmbedCacheEntry>> getEntry(QString url) override
    {
        std::optional<OEmbedCacheEntry> entry = co_await m_cache.getEntry(std::move(url));
        // Counted after the await, so the total stands for finished look-ups and not for requested
        // ones.
        ++answered;
        co_return entry;
    }
    Task<> put(SpotifyOEmbedMetadata metadata) override { return m_cache.put(std::move(metadata)); }
    Task<> recordFailure(QString url, qint64 attempts, QDateTime failedAt, bool permanent, std::optional<QDateTime> retryAt) override
    {
        return m_cache.recordFailure(std::move(url), attempts, std::move(failedAt), permanent, std::move(retryAt));
    }

private:
    // Not owned: the wrapped repository must outlive this object.
    OEmbedCacheRepository &m_cache;
};

// The Songs tab's warm-up over 10,000 songs, 2,000 of them with a Spotify link whose metadata the
// library's cache holds: the links gathered from the song list and prefetched, from the list's
// arrival (an event on the UI thread) until every link is answered from the cache. The counters
// are the longest the UI thread was blocked by one event meanwhile.
void BM_SpotifyPrefetchFromCache(benchmark::State &state)
{
    SeededLibrary library(0);
    LocalIdentity identity;
    SqliteRepositories repositories(*library.database, library.clock, identity);
    awaitTask(library.database->transaction([](DbSession &session) {
        // Spreads the links evenly over the list: 10,000 / 2,000 = 5, so i = 3 lands on song-15
        // and the last, i = 1999, on song-9995.
        for (int i = 0; i < kLinkedSongs; ++i)
            session.write({QStringLiteral("songs")}, QStringLiteral("UPDATE songs SET spotify_url = ? WHERE id = ?"),
                          {track(i), QStringLiteral("song-%1").arg(i * (SeededLibrary::kSongs / kLinkedSongs))});
    }));
    for (int i = 0; i < kLinkedSongs; ++i) {
        awaitTask(repositories.oEmbedCache().put(SpotifyOEmbedMetadata(
            {.url = track(i), .title = QStringLiteral("Song %1").arg(i), .thumbnailUrl = QStringLiteral("https://i.scdn.co/image/%1").arg(i),
             .providerName = QStringLiteral("Spotify")})));
    }
    const std::vector<SongSummary> songs = awaitTask(firstValue(repositories.songs().watchAllSummaries(QStringLiteral("band"))));
    FakeOEmbedService spotify;
    QNetworkAccessManager network;
    SpotifyOEmbedClient client(network, library.clock, spotify.endpoint());
    ConcurrencyLimiter limiter(4);
    SpotifyOEmbedThrottle throttle(limiter, library.clock);
    std::vector<double> longestMs;
    for (auto _ : state) {
        state.PauseTiming();
        CountingCache cache(repositories.oEmbedCache());
        OEmbedSpotifyMetadataService service({cache, client, throttle, library.clock}, QRandomGenerator(7));
        TimedApplication::instance().resetTimes();
        state.ResumeTiming();
        // Queued, so the gathering and the prefetch run as one event inside the loop below. The
        // captured references stay valid because that loop cannot end before this event has run.
        QMetaObject::invokeMethod(
            &TimedApplication::instance(),
            [&service, &songs] {
                QStringList links;
                for (const SongSummary &song : songs) {
                    if (song.spotifyUrl())
                        links << *song.spotifyUrl();
                }
                service.prefetch(links);
            },
            Qt::QueuedConnection);
        // Polls without sleeping. It ends only at the full count, so each link has to lead to a
        // look-up that completes.
        while (cache.answered < kLinkedSongs)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Work queued by the last answers still belongs to the measured stretch and to its longest
        // event.
        processPendingEvents();
        state.PauseTiming();
        longestMs.push_back(double(TimedApplication::instance().longestEvent().count()) / 1e6);
        service.dispose();
        state.ResumeTiming();
    }
    // The first run is the cold one, as the first after start-up.
    state.counters["first_longest_ui_event_ms"] = longestMs.front();
    // Sorting loses the order of the runs, so the first value is read before it.
    std::sort(longestMs.begin(), longestMs.end());
    // With ten runs this is index 5, the upper of the two middle values.
    state.counters["median_longest_ui_event_ms"] = longestMs[longestMs.size() / 2];
    state.counters["links"] = kLinkedSongs;
    state.counters["network_requests"] = spotify.requestCount();
}
BENCHMARK(BM_SpotifyPrefetchFromCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
