/*
 * Runs the whole set of repositories on one database and checks what needs several of them at
 * once. Songs, setlists and notes written through their repositories must turn up as dirty rows in
 * the matching sync stores, and the note store must follow the shared identity as its uid changes.
 * A set of rows created together must then land completely, or leave nothing behind when one
 * insert fails.
 */
#include "data/sqlite_repositories.h"
#include "library_fixture.h"

namespace {

struct Holder : LibraryFixture {
    LocalIdentity identity;
    // Members are built in the order they are declared, so identity has to stand above the
    // repositories that take it.
    SqliteRepositories repositories{*database, clock, identity};
    const QString band = QStringLiteral("b1");

    // Sorted, so that the comparison does not hang on the order in which the store returns its
    // rows.
    QStringList dirtyNoteIds()
    {
        QStringList ids;
        for (const NoteSyncState &state : awaitTask(repositories.noteSync().dirtyRows(band)).rows)
            ids << state.id();
        ids.sort();
        return ids;
    }
};

TEST_F(Holder, SyncStoresSeeTheRepositoriesWritesAndTheSignedInUserAsItChanges)
{
    const NewSong song{.bandId = band, .updatedBy = kLocalUser, .details = {.title = QStringLiteral("T"), .artist = QStringLiteral("A")}};
    const Song created = awaitTask(repositories.songs().create(song));
    // A created row is pending at once; no separate step marks it for the push.
    const std::vector<SongSyncState> dirtySongs = awaitTask(repositories.songSync().dirtyRows(band)).rows;
    ASSERT_EQ(dirtySongs.size(), 1u);
    EXPECT_EQ(dirtySongs[0].id(), created.id());
    const Setlist setlist = awaitTask(repositories.setlists().create(band, {}, QStringLiteral("Set"), kLocalUser));
    const std::vector<SetlistSyncState> dirtySetlists = awaitTask(repositories.setlistSync().dirtyRows(band)).rows;
    ASSERT_EQ(dirtySetlists.size(), 1u);
    EXPECT_EQ(dirtySetlists[0].id(), setlist.id());

    // The uid is given both as the note's member and as its editor, so the two notes differ in
    // nothing else the test chooses.
    const auto note = [&](const char *owner) {
        const QString uid = QString::fromLatin1(owner);
        return awaitTask(repositories.notes().create(NewNote{band, QStringLiteral("x"), uid, created.id(), uid}));
    };
    const Note mine = note("uid-1");
    const Note theirs = note("uid-2");
    // Signed out, every owner's notes are pushed; signed in, only that user's.
    EXPECT_EQ(dirtyNoteIds().size(), 2);
    // The uid changes under repositories that are already built, so a store that had copied it at
    // construction would fail here.
    identity.setUid(QStringLiteral("uid-1"));
    EXPECT_EQ(dirtyNoteIds(), QStringList{mine.id()});
    identity.setUid(QStringLiteral("uid-2"));
    EXPECT_EQ(dirtyNoteIds(), QStringList{theirs.id()});
}

TEST_F(Holder, RowsCreatedTogetherLandAllAsCreatesWriteThemOrNoneAtAll)
{
    // Moves the clock off its start, so the later check of updatedAt against seconds() tells the
    // current time from the starting one.
    clock.advance(std::chrono::seconds(3));
    // Only the second song's id varies: "s1" clashes with the first song, "s2" is free.
    const auto rows = [&](const QString &secondSongId) {
        NewLibraryRows together;
        together.bands = {{QStringLiteral("b1"), QStringLiteral("Tour"), QStringLiteral("LOCAL1"), kLocalUser}};
        const NewSong song{
            .bandId = band, .updatedBy = kLocalUser, .details = {.title = QStringLiteral(" T\n"), .artist = QStringLiteral("A")}};
        // One song brings a file and the other none, so exactly one of them may end up with art.
        together.songs = {{QStringLiteral("s1"), song, NewSongFile{QStringLiteral("a.png"), 12}},
                          {secondSongId, song, std::nullopt}};
        together.setlists = {{band, QStringLiteral("Set"), {SetlistEntry({.songId = QStringLiteral("s1"), .order = 0})}, kLocalUser}};
        together.settings = {{QStringLiteral("activeBandId"), QStringLiteral("b1")}};
        return together;
    };

    // The second song's id is taken by the first: its insert fails and takes every row with it.
    EXPECT_ANY_THROW(awaitTask(repositories.createTogether(rows(QStringLiteral("s1")))));
    // Counts cannot be negative, so the sum is 0 only if each of the five is. Settings are
    // narrowed to the one key, as rows under other keys say nothing about this call.
    EXPECT_EQ(integer(QStringLiteral("SELECT (SELECT COUNT(*) FROM bands) + (SELECT COUNT(*) FROM songs) + (SELECT COUNT(*) FROM song_art)"
                                     " + (SELECT COUNT(*) FROM setlists) + (SELECT COUNT(*) FROM settings WHERE key = 'activeBandId')")),
              0);

    // The same ids b1 and s1 are used again, which works only if the failed call left neither of
    // them behind.
    const std::vector<Band> bands = awaitTask(repositories.createTogether(rows(QStringLiteral("s2"))));
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].name(), QStringLiteral("Tour"));
    const std::optional<Band> storedBand = awaitTask(repositories.bands().getById(QStringLiteral("b1")));
    ASSERT_TRUE(storedBand);
    EXPECT_EQ(storedBand->bandCode(), QStringLiteral("LOCAL1"));
    // The band handed back must agree with the stored one, down to its creation time.
    EXPECT_EQ(storedBand->createdAt(), bands[0].createdAt());
    const Song stored = *awaitTask(repositories.songs().getById(QStringLiteral("s1")));
    EXPECT_EQ(stored.title(), QStringLiteral("T")); // made as create makes it
    EXPECT_EQ(stored.updatedAt().toSecsSinceEpoch(), seconds());
    // Rows created together are pending just like rows created one by one, so they will be pushed
    // too.
    EXPECT_EQ(awaitTask(repositories.songSync().dirtyRows(band)).rows.size(), 2u);
    EXPECT_EQ(awaitTask(repositories.setlistSync().dirtyRows(band)).rows.size(), 1u);
    const std::optional<SongArtRef> art = awaitTask(repositories.songArt().getForSong(QStringLiteral("s1")));
    ASSERT_TRUE(art);
    EXPECT_EQ(art->fileName(), QStringLiteral("a.png"));
    EXPECT_EQ(art->byteSize(), 12);
    EXPECT_FALSE(awaitTask(repositories.songArt().getForSong(QStringLiteral("s2"))));
    EXPECT_EQ(awaitTask(repositories.settings().get(QStringLiteral("activeBandId"))), QStringLiteral("b1"));
}

} // namespace
