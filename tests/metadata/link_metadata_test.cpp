/*
 * Checks that metadata lookups still running when their LinkMetadata is destroyed end with an
 * empty result, not with an error or an endless wait. Two fake services hold their answers back,
 * one lookup of each is brought to the point where its request has arrived, and then the owner
 * goes away under both.
 */
#include "data/db/app_database.h"
#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_o_embed_service.h"
#include "fakes/virtual_clock.h"
#include "metadata/link_metadata.h"
#include "metadata/o_embed_spotify_metadata_service.h"
#include "metadata/o_embed_youtube_metadata_service.h"
#include "support/started_task.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

TEST(LinkMetadata, LookupsInFlightWhenTheRunsServicesGoFinishWithNothingAndTouchNothingOfThem)
{
    VirtualClock clock;
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    FakeOEmbedService spotify{&clock};
    FakeOEmbedService youtube{&clock};
    spotify.holdAll = true;
    youtube.holdAll = true;
    auto metadata = std::make_unique<LinkMetadata>(repositories.oEmbedCache(), clock,
                                                   OEmbedEndpoints::checked(spotify.endpoint(), youtube.endpoint(), Env::dev));
    StartedTask<std::optional<SpotifyOEmbedMetadata>> track(
        metadata->spotify().resolve(QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC")));
    StartedTask<std::optional<YoutubeOEmbedMetadata>> video(metadata->youtube().resolve(QStringLiteral("https://youtu.be/dQw4w9WgXcQ")));
    // Both requests must have arrived before the reset, or the test would cover lookups that were
    // never sent.
    ASSERT_TRUE(processEventsUntil([&] { return spotify.requestCount() == 1 && youtube.requestCount() == 1; }));

    // Their client deletes the unanswered requests with itself, as at the application's exit.
    metadata.reset();
    ASSERT_TRUE(track.finish()) << "the Spotify lookup still waits for an answer that cannot come";
    ASSERT_TRUE(video.finish()) << "the YouTube lookup still waits for an answer that cannot come";
    EXPECT_FALSE(track.error());
    // There are two layers of optional: the outer one says that the task delivered a value, the
    // inner one is the lookup's own result, which has to be empty.
    ASSERT_TRUE(track.value().has_value());
    EXPECT_FALSE(track.value()->has_value());
    EXPECT_FALSE(video.error());
    ASSERT_TRUE(video.value().has_value());
    EXPECT_FALSE(video.value()->has_value());
}
