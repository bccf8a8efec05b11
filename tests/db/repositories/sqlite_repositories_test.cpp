/*
 * Checks that the parts handed out by one SqliteRepositories object work together: what is created
 * through the song, setlist and note repositories turns up as dirty in the matching sync stores.
 * The note store also follows the shared identity, so changing the user there changes which notes
 * it returns, with no store rebuilt.
 */
#include "db/repositories/sqlite_repositories.h"
#include "library_fixture.h"

namespace {

struct Holder : LibraryFixture {
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    const QString band = QStringLiteral("b1");

    // Asks the store afresh at each call, so the result reflects whoever is signed in at that
    // moment.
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
    const NewSong song{.artist = QStringLiteral("A"), .bandId = band, .title = QStringLiteral("T"), .updatedBy = kLocalUser};
    const Song created = awaitTask(repositories.songs().create(song));
    const std::vector<SongSyncState> dirtySongs = awaitTask(repositories.songSync().dirtyRows(band)).rows;
    ASSERT_EQ(dirtySongs.size(), 1u);
    EXPECT_EQ(dirtySongs[0].id(), created.id());
    // The setlist has no entries, and an empty one still counts as dirty.
    const Setlist setlist = awaitTask(repositories.setlists().create(band, {}, QStringLiteral("Set"), kLocalUser));
    const std::vector<SetlistSyncState> dirtySetlists = awaitTask(repositories.setlistSync().dirtyRows(band)).rows;
    ASSERT_EQ(dirtySetlists.size(), 1u);
    EXPECT_EQ(dirtySetlists[0].id(), setlist.id());

    const auto note = [&](const char *owner) {
        const QString uid = QString::fromLatin1(owner);
        // The fields are given by position, so their order matters: band, body, owner, song,
        // author. The same uid serves as owner and author.
        return awaitTask(repositories.notes().create(NewNote{band, QStringLiteral("x"), uid, created.id(), uid}));
    };
    const Note mine = note("uid-1");
    const Note theirs = note("uid-2");
    // Signed out, every owner's notes are pushed; signed in, only that user's.
    EXPECT_EQ(dirtyNoteIds().size(), 2);
    identity.setUid(QStringLiteral("uid-1"));
    EXPECT_EQ(dirtyNoteIds(), QStringList{mine.id()});
    identity.setUid(QStringLiteral("uid-2"));
    EXPECT_EQ(dirtyNoteIds(), QStringList{theirs.id()});
}

} // namespace
