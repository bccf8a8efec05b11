/*
 * Checks when the Spotify metadata service asks the server, when it answers from its cache, and
 * how long it holds back after a failure. A lookup goes from the service to the cache, and from
 * there through the throttle and its limiter to the client. Failures are written to the cache row
 * with a retry time, and the throttle can pause all requests at once. The tests move the virtual
 * clock by hand and count the requests that reached the fake server.
 */
#include "o_embed_fixture.h"

#include "support/gate.h"

#include "chart/spotify/spotify_links.h"
#include "data/repository/o_embed_cache_repository.h"

using namespace std::chrono_literals;

namespace {

// Whole seconds from nowMillis to the row's retry time, cut and not rounded: 45999 ms give 45. A
// row that is absent or has no retry time gives -1, which fails the lower bounds used below.
qint64 deferredSeconds(const std::optional<OEmbedCacheEntry> &row, qint64 nowMillis)
{
    return row && row->retryAt() ? (row->retryAt()->toMSecsSinceEpoch() - nowMillis) / 1000 : -1;
}

TEST_F(OEmbedFixture, ConcurrentAsksOfOneLinkShareOneRequestAndTheAnswerStays)
{
    StartedTask<std::optional<SpotifyOEmbedMetadata>> first(service->resolve(track(1)));
    // The same track as a spotify: URI, started before the first lookup has finished. Both forms
    // must lead to one key, or a second request would go out.
    StartedTask<std::optional<SpotifyOEmbedMetadata>> second(service->resolve(QStringLiteral("spotify:track:") + track(1).section(u'/', -1)));
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    ASSERT_TRUE(first.value() && *first.value());
    EXPECT_EQ((*second.value())->title(), (*first.value())->title());
    EXPECT_EQ(spotify.requestCount(), 1);
    EXPECT_TRUE(resolve(track(1)).has_value());
    EXPECT_EQ(spotify.requestCount(), 1);
    EXPECT_EQ(resolve(QStringLiteral("https://example.org/track/1")), std::nullopt) << "no Spotify link, no request";
    EXPECT_EQ(spotify.requestCount(), 1);

    service = makeService();
    EXPECT_TRUE(resolve(track(1)).has_value());
    EXPECT_EQ(spotify.requestCount(), 1) << "a later run reads the cache";
}

TEST_F(OEmbedFixture, OnlyA404Or410IsMissingForGoodEvenInALaterRun)
{
    answer(track(1), 404);
    answer(track(2), 410);
    answer(track(3), 403);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(resolve(track(n)), std::nullopt);
    service = makeService();
    // Seven hours are more than the six-hour cap on the back-off, so a link that is merely
    // deferred is due again. Those still not asked are the permanent failures.
    clock.advance(7h);
    for (int n = 1; n <= 3; ++n)
        resolve(track(n));
    EXPECT_EQ(spotify.asked.value(track(1)), 1);
    EXPECT_EQ(spotify.asked.value(track(2)), 1);
    EXPECT_EQ(spotify.asked.value(track(3)), 2) << "a refusal is retried after its back-off";
    EXPECT_TRUE(row(track(1))->permanentFailure());
    EXPECT_FALSE(row(track(3))->permanentFailure());
}

TEST_F(OEmbedFixture, ARefusalIsRetriedAfter45To75SecondsAndASweepAnnouncesWhatItFound)
{
    answer(track(1), 403);
    answer(track(2), 503);
    std::vector<QSet<QString>> announced;
    Subscription listening = service->resolvedUrls().subscribe([&](const QSet<QString> &urls) { announced.push_back(urls); });
    // The clock stands still until the test moves it, so this one time is the base for both
    // deferrals.
    const qint64 start = clock.nowUtcMillis();
    resolve(track(1));
    resolve(track(2));
    for (int n = 1; n <= 2; ++n) {
        const qint64 wait = deferredSeconds(row(track(n)), start);
        EXPECT_GE(wait, 45) << n;
        EXPECT_LT(wait, 75) << n;
    }
    EXPECT_EQ(resolve(track(1)), std::nullopt);
    EXPECT_EQ(spotify.requestCount(), 2) << "deferred: not asked again yet";

    spotify.answers.clear();
    // 75 seconds is the upper end of the first back-off, so both rows are due whatever the jitter
    // drew. With the answers cleared, the fake falls back to its normal reply and both tracks are
    // found.
    clock.setNow(start + 75'000);
    service->sweep();
    ASSERT_TRUE(processEventsUntil([&] { return !announced.empty(); }));
    EXPECT_EQ(announced, (std::vector<QSet<QString>>{{track(1), track(2)}})) << "one set with both";
    EXPECT_TRUE(row(track(1))->metadata().has_value());
}

// A 429 pauses every request of the throttle and defers its link at least as long.
void expectRateLimitPause(OEmbedFixture &f, QList<QByteArray> headers, std::chrono::seconds pause, qint64 minDeferSeconds)
{
    f.answer(OEmbedFixture::track(1), 429, std::move(headers));
    const qint64 now = f.clock.nowUtcMillis();
    f.resolve(OEmbedFixture::track(1));
    // The throttle gives the end of its pause as an absolute time in milliseconds, here the
    // unmoved virtual now plus the pause.
    EXPECT_EQ(f.throttle.pausedUntil(now), now + std::chrono::milliseconds(pause).count());
    EXPECT_GE(deferredSeconds(f.row(OEmbedFixture::track(1)), now), minDeferSeconds);

    const int before = f.spotify.requestCount();
    // A link that never failed itself gets nothing either, since the pause belongs to the throttle
    // and not to the link.
    EXPECT_EQ(f.resolve(OEmbedFixture::track(2)), std::nullopt);
    EXPECT_EQ(f.spotify.requestCount(), before) << "no request goes out while paused";
}

TEST_F(OEmbedFixture, ARateLimitWithRetryAfterPausesEveryRequestThatLong)
{
    expectRateLimitPause(*this, {"Retry-After: 120"}, 120s, 120);
}

TEST_F(OEmbedFixture, ARateLimitWithoutRetryAfterPausesEveryRequestAMinute)
{
    // The link must be deferred by at least 45 seconds, the low end of a first back-off, while the
    // throttle has to pause for 60.
    expectRateLimitPause(*this, {}, 60s, 45);
}

// Tracks 1 and 2 bring the count to two, the 404 of track 99 sets it back, and tracks 3 to 5 bring
// it to three. Tracks 6 and 7 then make it five and the pause begins. Without the reset the pause
// would already be there after track 5.
TEST_F(OEmbedFixture, FiveUnavailableAnswersInARowPauseEveryRequestAMinute)
{
    for (int n = 1; n <= 5; ++n) {
        answer(track(n), 500);
        if (n == 3) {
            answer(track(99), 404);
            resolve(track(99)); // a missing track in between starts the count again
        }
        resolve(track(n));
    }
    const qint64 now = clock.nowUtcMillis();
    EXPECT_EQ(throttle.pausedUntil(now), std::nullopt) << "only three in a row since the 404";
    answer(track(6), 500);
    answer(track(7), 500);
    resolve(track(6));
    resolve(track(7));
    EXPECT_EQ(throttle.pausedUntil(now), now + 60'000);
}

TEST_F(OEmbedFixture, TheBackOffDoublesWithJitterUpToSixHours)
{
    struct Case {
        qint64 attempt;
        std::chrono::milliseconds low;
        std::chrono::milliseconds high;
    };
    // The middle of the range is one minute, doubled per attempt, with a quarter off or on.
    // Attempt 3 has 4 minutes, so 3 to 5; attempt 9 has 256, so 192 to 320. Attempt 10 has 512
    // minutes, and even its low end of 384 is above the cap of 360, so it gives exactly six hours.
    // Attempt 40 must stay at the cap and not overflow.
    const Case cases[] = {{1, 45s, 75s}, {3, 3min, 5min}, {9, 192min, 320min}, {10, 6h, 6h}, {40, 6h, 6h}};
    for (const Case &c : cases) {
        // The wait is drawn at random, so a single draw could miss a range that is too wide.
        for (int draw = 0; draw < 20; ++draw) {
            const std::chrono::milliseconds wait = service->backOff(c.attempt, std::nullopt);
            EXPECT_GE(wait, c.low) << c.attempt;
            EXPECT_LE(wait, c.high) << c.attempt;
        }
    }
    EXPECT_EQ(service->backOff(1, std::chrono::seconds(3600)), 1h) << "a longer retry-after wins";
    EXPECT_EQ(service->backOff(12, std::chrono::seconds(36'000)), 10h) << "and is not capped";
}

TEST_F(OEmbedFixture, AtMostFourRequestsRunAtOnce)
{
    spotify.holdAll = true;
    std::vector<std::unique_ptr<StartedTask<std::optional<SpotifyOEmbedMetadata>>>> asks;
    for (int n = 1; n <= 6; ++n)
        asks.push_back(std::make_unique<StartedTask<std::optional<SpotifyOEmbedMetadata>>>(service->resolve(track(n))));
    ASSERT_TRUE(processEventsUntil([&] { return spotify.requestCount() == 4; }));
    // Gives a fifth request the chance to arrive, if the limiter wrongly let one through.
    processPendingEvents();
    EXPECT_EQ(spotify.requestCount(), 4);
    EXPECT_EQ(limiter.pendingCount(), 2);

    spotify.server.release();
    // Places are free now, but queued requests are also spaced in virtual time. Without this step
    // the clock would stand still and the last two would not both go out.
    clock.advance(1s);
    ASSERT_TRUE(processEventsUntil([&] { return spotify.requestCount() == 6; }));
    spotify.server.release();
    ASSERT_TRUE(processEventsUntil([&] { return asks[5]->done(); }));
    EXPECT_EQ(limiter.runningCount(), 0);
}

// Notes its name before it waits for the gate, so the list shows when each call went out and not
// when it ended. The list is held by pointer and must outlive the task.
Task<SpotifyOEmbedResult> answerAfter(Gate gate, QStringList *started, QString name)
{
    *started << name;
    co_await gate;
    co_return SpotifyOEmbedUnavailable{};
}

// With one place: A runs, B and C queue. When A ends, B takes its place but waits its 250 ms slot
// because C still waits; C, alone then, goes as soon as B ends.
TEST_F(OEmbedFixture, QueuedRequestsAreSpaced250MsAndALoneOneGoesAtOnce)
{
    // A limiter of its own with one place replaces the fixture's four, so that the queue order can
    // be seen.
    ConcurrencyLimiter one(1);
    SpotifyOEmbedThrottle spaced(one, clock);
    QStringList started;
    Gate a, b, c;
    const auto run = [&](Gate gate, const char *name) {
        return std::make_unique<StartedTask<std::optional<SpotifyOEmbedResult>>>(
            spaced.run([gate, &started, name] { return answerAfter(gate, &started, QString::fromLatin1(name)); }, [](qint64) {}));
    };
    auto first = run(a, "A");
    clock.advance(100ms);
    auto second = run(b, "B");
    auto third = run(c, "C");
    EXPECT_EQ(started, QStringList{"A"});
    a.release();
    processPendingEvents();
    EXPECT_EQ(started, QStringList{"A"}) << "B waits for its slot";
    // 100 and 150 ms make 250 since A went out: the slot is counted from the start of the request
    // before, not from its end.
    clock.advance(150ms);
    processPendingEvents();
    EXPECT_EQ(started, (QStringList{"A", "B"}));
    b.release();
    processPendingEvents();
    EXPECT_EQ(started, (QStringList{"A", "B", "C"})) << "C, alone now, goes at once";
    c.release();
    processPendingEvents();
    EXPECT_TRUE(third->done());
}

} // namespace

namespace {

// The library's cache, counting the lookups started.
class CountingOEmbedCache final : public OEmbedCacheRepository {
public:
    explicit CountingOEmbedCache(OEmbedCacheRepository &inner) : m_inner(inner) {}

    Task<std::optional<OEmbedCacheEntry>> getEntry(QString url) override
    {
        // Counted before the wait, and answered after it, so the two are equal exactly when no
        // lookup is under way.
        ++lookups;
        std::optional<OEmbedCacheEntry> entry = co_await m_inner.getEntry(std::move(url));
        ++answered;
        co_return entry;
    }
    Task<> put(SpotifyOEmbedMetadata metadata) override { return m_inner.put(std::move(metadata)); }
    Task<> recordFailure(QString url, qint64 attempts, QDateTime failedAt, bool permanent, std::optional<QDateTime> retryAt) override
    {
        return m_inner.recordFailure(std::move(url), attempts, std::move(failedAt), permanent, std::move(retryAt));
    }

    int lookups = 0;
    int answered = 0;

private:
    OEmbedCacheRepository &m_inner;
};

} // namespace

// A library's worth of cached links starts its lookups a slice per event, so input and painting
// get through between them; a disposed service starts no more.
TEST_F(OEmbedFixture, APrefetchStartsItsLookupsASliceAtATime)
{
    // Takes up a place in the first slice without causing a cache lookup, which is why the counts
    // below are one short of the slice size.
    QStringList links{QStringLiteral("not a link")};
    for (int n = 1; n <= 450; ++n) {
        links << track(n);
        // The rows are stored under the URL form that the service looks up; under another key they
        // would miss and lead to requests. They go to the inner cache directly, before the
        // counting starts.
        const QString url = *spotifyOEmbedLookupUrl(track(n));
        awaitTask(repositories.oEmbedCache().put(SpotifyOEmbedMetadata({.url = url, .title = QStringLiteral("T%1").arg(n)})));
    }
    CountingOEmbedCache cache(repositories.oEmbedCache());
    const auto sliced = [&] {
        return std::make_unique<OEmbedSpotifyMetadataService>(OEmbedSpotifyMetadataService::Services{cache, client, throttle, clock},
                                                              QRandomGenerator(7));
    };

    auto whole = sliced();
    whole->prefetch(links);
    // The first slice starts inside the prefetch call itself, before the event loop has run.
    EXPECT_EQ(cache.lookups, OEmbedSpotifyMetadataService::kPrefetchSlice - 1) << "the first slice holds the one that is no link";
    // A service lives as long as the run: the lookups it started end before it goes.
    ASSERT_TRUE(processEventsUntil([&] { return cache.answered == 450; }));
    EXPECT_EQ(spotify.requestCount(), 0) << "every link came from the cache";

    cache.lookups = cache.answered = 0;
    auto disposed = sliced();
    disposed->prefetch(links);
    // Comes after the first slice and before the event that would start the second one.
    disposed->dispose();
    ASSERT_TRUE(processEventsUntil([&] { return cache.answered == cache.lookups; }));
    // Gives a further slice the chance to start, so that the count below proves there was none.
    processPendingEvents();
    EXPECT_EQ(cache.lookups, OEmbedSpotifyMetadataService::kPrefetchSlice - 1);
}
