/*
 * Checks three SQLite repositories: plain key-value settings, the local audio file of a song, and
 * cached oEmbed metadata with its failure state. Each has a fixture that puts the repository on
 * LibraryFixture's in-memory database, and the last two also take its virtual clock for their time
 * columns. Tests go through the repository's own calls and use raw SQL for what those do not
 * return, such as row counts and stamps.
 */
#include "data/repository/settings_string_set.h"
#include "data/sqlite/sqlite_local_audio_repository.h"
#include "data/sqlite/sqlite_o_embed_cache_repository.h"
#include "data/sqlite/sqlite_settings_repository.h"
#include "library_fixture.h"

#include <QTimeZone>

namespace {

struct SettingsRepositoryTest : LibraryFixture {
    SqliteSettingsRepository settings{*database};
};

TEST_F(SettingsRepositoryTest, SetTwiceKeepsOneRowWithTheSecondValue)
{
    awaitTask(settings.set("k", "one"));
    awaitTask(settings.set("k", "two"));
    EXPECT_EQ(awaitTask(settings.get("k")), QString("two"));
    // The second set() has to replace the row, not add one beside it.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM settings WHERE key = 'k'"), 1);
    EXPECT_EQ(awaitTask(settings.get("missing")), std::nullopt);
}

TEST_F(SettingsRepositoryTest, ReadsIntegersAndFlagsStrictly)
{
    struct Case {
        QString stored;
        std::optional<qint64> asInt;
        std::optional<bool> asBool;
    };
    // A {} here is an empty optional, so the read must answer nothing. Integers may carry a sign,
    // as "+3" gives 3, but no space, fraction or hex prefix. Flags are exactly "true" or "false":
    // "TRUE" and "1" are not flags, though "1" is still an integer.
    const Case cases[] = {
        {"12", 12, std::nullopt},     {"-7", -7, std::nullopt},        {"+3", 3, std::nullopt},
        {"12.5", std::nullopt, {}},   {"", std::nullopt, {}},          {" 1", std::nullopt, {}},
        {"0x10", std::nullopt, {}},   {"true", std::nullopt, true},    {"false", std::nullopt, false},
        {"TRUE", std::nullopt, {}},   {"1", 1, std::nullopt},          {"-", std::nullopt, {}},
    };
    for (const Case &c : cases) {
        awaitTask(settings.set("k", c.stored));
        EXPECT_EQ(awaitTask(settings.getInt("k")), c.asInt) << c.stored.toStdString();
        EXPECT_EQ(awaitTask(settings.getBool("k")), c.asBool) << c.stored.toStdString();
    }
    EXPECT_EQ(awaitTask(settings.getInt("none")), std::nullopt);
    EXPECT_EQ(awaitTask(settings.getBool("none")), std::nullopt);

    // Flags and numbers are stored as text, in a form that getBool() and getInt() accept again.
    awaitTask(settings.setBool("flag", true));
    awaitTask(settings.setInt("count", -42));
    EXPECT_EQ(awaitTask(settings.get("flag")), QString("true"));
    EXPECT_EQ(awaitTask(settings.get("count")), QString("-42"));
}

TEST_F(SettingsRepositoryTest, GetManyLeavesOutKeysWithoutARow)
{
    awaitTask(settings.set("a", "1"));
    awaitTask(settings.set("b", "2"));
    // "c" has no row and is absent from the result, not present with an empty value, so callers
    // can tell the two apart.
    const QHash<QString, QString> values = awaitTask(settings.getMany({"a", "b", "c"}));
    EXPECT_EQ(values, (QHash<QString, QString>{{"a", "1"}, {"b", "2"}}));
    EXPECT_TRUE(awaitTask(settings.getMany({})).isEmpty());
}

TEST_F(SettingsRepositoryTest, ModifyWritesOnlyWhatTheChangeAnswers)
{
    // The change gets an empty optional when the key has no row, so "new" is written and modify()
    // answers true. The next change answers nothing, so the call returns false and the value
    // stays.
    EXPECT_TRUE(awaitTask(settings.modify("k", [](const std::optional<QString> &v) { return v.value_or("new"); })));
    EXPECT_FALSE(awaitTask(settings.modify("k", [](const std::optional<QString> &) { return std::optional<QString>(); })));
    EXPECT_EQ(awaitTask(settings.get("k")), QString("new"));
}

TEST_F(SettingsRepositoryTest, OverlappingStringSetAdditionsKeepBoth)
{
    // The coroutine reaches this through the closure, so the lambda is kept in a named variable
    // that lives until awaitTask() returns.
    auto both = [this]() -> Task<bool> {
        // Both additions are created before either is awaited. If each read the set and wrote it
        // back in separate steps, the later write could drop the other's entry.
        Task<bool> first = addToSettingsStringSet(settings, "knownGoogleUids", "u1");
        Task<bool> second = addToSettingsStringSet(settings, "knownGoogleUids", "u2");
        // The results go into variables first; awaiting inside the && would skip the second task
        // if the first answered false.
        const bool firstAdded = co_await std::move(first);
        const bool secondAdded = co_await std::move(second);
        co_return firstAdded && secondAdded;
    };
    EXPECT_TRUE(awaitTask(both()));
    EXPECT_EQ(awaitTask(readSettingsStringSet(settings, "knownGoogleUids")), (QStringList{"u1", "u2"}));
}

struct LocalAudioRepositoryTest : LibraryFixture {
    SqliteLocalAudioRepository audio{*database, clock};
};

TEST_F(LocalAudioRepositoryTest, SetPathReplacesTheSongsRowAndRenewsItsTime)
{
    awaitTask(audio.setPath("a.mp3", "/music/a.mp3", "s1"));
    // Moves the time on, so that the updated_at check below can tell the second write's stamp from
    // the first's.
    clock.advance(std::chrono::seconds(5));
    awaitTask(audio.setPath("b.mp3", "/music/b.mp3", "s1"));
    const std::optional<LocalAudioRef> ref = awaitTask(audio.getForSong("s1"));
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->filePath(), "/music/b.mp3");
    EXPECT_EQ(ref->fileName(), "b.mp3");
    EXPECT_EQ(integer("SELECT updated_at FROM local_audio_refs WHERE song_id = 's1'"), seconds());
    // A song has at most one row: a new path replaces the old one.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM local_audio_refs"), 1);
}

TEST_F(LocalAudioRepositoryTest, WatchAllSongIdsFollowsEveryWriteAndClearIsSilent)
{
    Emissions<QSet<QString>> ids(audio.watchAllSongIds());
    settle();
    // A watcher gets one emission at the start even when there is nothing to list, here an empty
    // set.
    ASSERT_EQ(ids.count(), 1u);
    EXPECT_TRUE(ids.last().isEmpty());

    awaitTask(audio.setPath("a.mp3", "/a.mp3", "s1"));
    awaitTask(audio.setPath("b.mp3", "/b.mp3", "s2"));
    settle();
    EXPECT_EQ(ids.last(), (QSet<QString>{"s1", "s2"}));

    awaitTask(audio.clear("s1"));
    // Clearing a song that has no audio does not throw.
    awaitTask(audio.clear("nothing"));
    settle();
    EXPECT_EQ(ids.last(), (QSet<QString>{"s2"}));
    EXPECT_EQ(awaitTask(audio.getForSong("s1")), std::nullopt);
}

struct OEmbedCacheRepositoryTest : LibraryFixture {
    SqliteOEmbedCacheRepository cache{*database, clock};
    const QString url = "https://open.spotify.com/track/abc";

    // Counts from the virtual time at the moment of the call, so at(0) gives a later time once the
    // clock has advanced.
    QDateTime at(qint64 offsetSeconds) const { return QDateTime::fromSecsSinceEpoch(seconds() + offsetSeconds, QTimeZone::utc()); }
    SpotifyOEmbedMetadata metadata() const { return SpotifyOEmbedMetadata({url, "Song", "https://i/t.jpg", "Spotify"}); }
};

TEST_F(OEmbedCacheRepositoryTest, PutServesMetadataWithoutFailureState)
{
    // Leaves two attempts and a retry time behind, so that put() has something to reset.
    awaitTask(cache.recordFailure(url, 2, at(0), false, at(60)));
    awaitTask(cache.put(metadata()));
    const std::optional<OEmbedCacheEntry> entry = awaitTask(cache.getEntry(url));
    ASSERT_TRUE(entry && entry->metadata());
    EXPECT_EQ(entry->metadata()->url(), url);
    EXPECT_EQ(entry->metadata()->title(), QString("Song"));
    EXPECT_EQ(entry->metadata()->thumbnailUrl(), QString("https://i/t.jpg"));
    EXPECT_EQ(entry->metadata()->providerName(), QString("Spotify"));
    EXPECT_EQ(entry->failureAttempts(), 0);
    EXPECT_EQ(entry->retryAt(), std::nullopt);
    // With no failure recorded there is nothing to retry, however late it is.
    EXPECT_FALSE(entry->canRetryAt(at(1000)));
    EXPECT_EQ(integer("SELECT fetched_at FROM spotify_o_embed_cache"), seconds());
    EXPECT_EQ(awaitTask(cache.getEntry("https://other")), std::nullopt);
}

TEST_F(OEmbedCacheRepositoryTest, FirstTransientFailureWaitsForItsRetryTime)
{
    awaitTask(cache.recordFailure(url, 1, at(0), false, at(30)));
    const std::optional<OEmbedCacheEntry> entry = awaitTask(cache.getEntry(url));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->metadata());
    EXPECT_EQ(entry->failureAttempts(), 1);
    EXPECT_EQ(entry->retryAt(), at(30));
    // The retry time itself is included: 29 seconds is too early, 30 is allowed.
    EXPECT_FALSE(entry->canRetryAt(at(29)));
    EXPECT_TRUE(entry->canRetryAt(at(30)));
    // Even a failure with no earlier row for the URL sets fetched_at.
    EXPECT_EQ(integer("SELECT fetched_at FROM spotify_o_embed_cache"), seconds());
}

TEST_F(OEmbedCacheRepositoryTest, TransientFailureKeepsMetadataAndPermanentFailureDropsIt)
{
    awaitTask(cache.put(metadata()));
    clock.advance(std::chrono::seconds(10));
    awaitTask(cache.recordFailure(url, 1, at(0), false, at(30)));
    std::optional<OEmbedCacheEntry> entry = awaitTask(cache.getEntry(url));
    ASSERT_TRUE(entry && entry->metadata());
    EXPECT_EQ(entry->metadata()->title(), QString("Song"));
    EXPECT_EQ(entry->failureAttempts(), 1);
    // The metadata is still the one from put(), and so is its time: fetched_at stays 10 seconds
    // back and is not renewed by the failure.
    EXPECT_EQ(integer("SELECT fetched_at FROM spotify_o_embed_cache"), seconds() - 10);

    // A permanent failure has no retry time. It drops the metadata, moves fetched_at to now, and
    // no later time makes a retry possible.
    awaitTask(cache.recordFailure(url, 2, at(0), true, std::nullopt));
    entry = awaitTask(cache.getEntry(url));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->metadata());
    EXPECT_TRUE(entry->permanentFailure());
    EXPECT_EQ(entry->failureAttempts(), 2);
    EXPECT_FALSE(entry->canRetryAt(at(100000)));
    EXPECT_TRUE(value("SELECT provider_name FROM spotify_o_embed_cache").isNull());
    EXPECT_EQ(integer("SELECT fetched_at FROM spotify_o_embed_cache"), seconds());
}

} // namespace
