/*
 * Gives the Spotify oEmbed tests a whole metadata service to work on, together with handles on its
 * parts. A test sets answers on the fake server, calls resolve, and then reads the server's
 * request counts or the cache row to see what happened.
 */
#pragma once

#include "data/db/app_database.h"
#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_o_embed_service.h"
#include "fakes/virtual_clock.h"
#include "metadata/concurrency_limiter.h"
#include "metadata/o_embed_spotify_metadata_service.h"
#include "metadata/spotify_o_embed_client.h"
#include "metadata/spotify_o_embed_throttle.h"
#include "support/event_loop.h"
#include "support/started_task.h"
#include "support/wait_until.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

// A Spotify metadata service over the library's cache and the fake oEmbed endpoint, on virtual time.
struct OEmbedFixture : ::testing::Test {
    VirtualClock clock;
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    FakeOEmbedService spotify{&clock};
    QNetworkAccessManager network;
    SpotifyOEmbedClient client{network, clock, spotify.endpoint()};
    ConcurrencyLimiter limiter{4};
    SpotifyOEmbedThrottle throttle{limiter, clock};
    // Built last, from the members above. A test that assigns a fresh makeService() plays a later
    // run: the service's own memory is gone, while the database, the throttle and the clock stay.
    std::unique_ptr<OEmbedSpotifyMetadataService> service = makeService();

    std::unique_ptr<OEmbedSpotifyMetadataService> makeService()
    {
        // The fixed seed makes the back-off jitter the same in each run of the tests.
        return std::make_unique<OEmbedSpotifyMetadataService>(
            OEmbedSpotifyMetadataService::Services{repositories.oEmbedCache(), client, throttle, clock}, QRandomGenerator(7));
    }

    // Pads the number to 22 digits, the length of a Spotify id: track(1) ends in 21 zeros and a 1.
    static QString track(int n) { return QStringLiteral("https://open.spotify.com/track/%1").arg(n, 22, 10, QLatin1Char('0')); }

    std::optional<SpotifyOEmbedMetadata> resolve(const QString &link) { return awaitTask(service->resolve(link)); }

    void answer(const QString &link, int status, QList<QByteArray> headers = {})
    {
        FakeHttpResponse response;
        response.status = status;
        response.body = "{}";
        response.extraHeaders = std::move(headers);
        spotify.answers.insert(link, response);
    }

    std::optional<OEmbedCacheEntry> row(const QString &link) { return awaitTask(repositories.oEmbedCache().getEntry(link)); }
};
