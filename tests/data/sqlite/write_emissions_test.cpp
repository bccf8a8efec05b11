/*
 * Checks which of six watched queries run again after a write. The fixture opens a watch on each
 * table's list, and emittedBy compares the number of emissions before and after one write and
 * names the streams whose number moved. One test writes through the repositories, the other
 * through the sync stores. Within a test the steps build on the rows left by earlier ones, so
 * their order matters.
 */
#include "data/sqlite/sqlite_band_repository.h"
#include "data/sqlite/sqlite_local_audio_repository.h"
#include "data/sqlite/sqlite_membership_repository.h"
#include "data/sqlite/sqlite_note_repository.h"
#include "data/sqlite/sqlite_setlist_repository.h"
#include "data/sqlite/sqlite_song_repository.h"
#include "data/sync/sqlite_note_sync_store.h"
#include "data/sync/sqlite_setlist_sync_store.h"
#include "data/sync/sqlite_song_sync_store.h"
#include "library_fixture.h"

#include <map>
#include <set>

namespace {

// One watched query per table; each write must re-run exactly those that read what it wrote.
struct WriteEmissionsTest : LibraryFixture {
    SqliteSongRepository songs{*database, clock, [] { return std::optional<QString>("U"); }};
    SqliteSetlistRepository setlists{*database, clock};
    SqliteNoteRepository notes{*database, clock};
    SqliteBandRepository bands{*database, clock};
    SqliteMembershipRepository memberships{*database, clock};
    SqliteLocalAudioRepository audio{*database, clock};

    // The watches stand below the repositories they come from: members are destroyed in reverse
    // order, so each watch ends before its repository does.
    Emissions<std::vector<SongSummary>> songList{songs.watchAllSummaries("b1")};
    Emissions<std::vector<Setlist>> setlistList{setlists.watchAll("b1")};
    Emissions<std::vector<Note>> noteList{notes.watchAll("b1")};
    Emissions<std::vector<Band>> bandList{bands.watchAll()};
    Emissions<std::vector<Membership>> memberList{memberships.watchAll("b1")};
    Emissions<QSet<QString>> audioList{audio.watchAllSongIds()};

    // The names are the ones the expectations use. A new stream has to be added here too, or its
    // emissions go unnoticed.
    std::map<std::string, std::size_t> counts() const
    {
        return {{"songs", songList.count()},       {"setlists", setlistList.count()}, {"notes", noteList.count()},
                {"bands", bandList.count()},       {"memberships", memberList.count()}, {"audio", audioList.count()}};
    }

    // The streams that emitted during the write.
    std::set<std::string> emittedBy(const std::function<void()> &write)
    {
        // Without this first wait, a first result or an emission from an earlier write could
        // arrive late and be charged to this one. The wait after the write gives the queries it
        // woke time to emit.
        settle();
        const auto before = counts();
        write();
        settle();
        std::set<std::string> emitted;
        for (const auto &[name, count] : counts()) {
            // Both maps come from counts() and so hold the same names, which is why at() cannot
            // throw here.
            if (count != before.at(name))
                emitted.insert(name);
        }
        return emitted;
    }
};

TEST_F(WriteEmissionsTest, EachWriteReRunsOnlyTheQueriesOfItsTables)
{
    using Names = std::set<std::string>;
    // Empty until the first writes fill them in; later steps read their ids, so those writes must
    // come first.
    std::optional<Song> song;
    std::optional<Setlist> setlist;
    EXPECT_EQ(
        emittedBy([&] { song = awaitTask(songs.create({.bandId = "b1", .updatedBy = "U", .details = {.title = "T", .artist = "A"}})); }),
        Names{"songs"});
    EXPECT_EQ(emittedBy([&] { awaitTask(songs.softDelete(song->id(), "U")); }), Names{"songs"});
    EXPECT_EQ(emittedBy([&] { setlist = awaitTask(setlists.create("b1", {}, "S", "U")); }), Names{"setlists"});
    EXPECT_EQ(emittedBy([&] { awaitTask(setlists.purge(setlist->id())); }), Names{"setlists"}) << "receipts are settings";
    // Purging an id that no row has changes nothing, so no query runs again.
    EXPECT_EQ(emittedBy([&] { awaitTask(setlists.purge("missing")); }), Names{});
    // The song is only soft-deleted at this point: its row still exists, and the note can hang on
    // it until the purge below.
    EXPECT_EQ(emittedBy([&] {
                  awaitTask(notes.create({.bandId = "b1", .body = "n", .memberId = "U", .songId = song->id(), .updatedBy = "U"}));
              }),
              Names{"notes"});
    EXPECT_EQ(emittedBy([&] { awaitTask(bands.create("B", "LOCAL1", "U")); }), Names{"bands"});
    EXPECT_EQ(emittedBy([&] { awaitTask(memberships.create("b1", "U", "Me", MembershipRole::Leader, "U")); }), Names{"memberships"});
    EXPECT_EQ(emittedBy([&] { awaitTask(audio.setPath("a", "/a", song->id())); }), Names{"audio"});
    // The purge takes the song's note along, but the audio path stored just above does not wake
    // its query. The parentheses around Names are needed because the macro would otherwise split
    // its arguments at the comma inside the braces.
    EXPECT_EQ(emittedBy([&] { awaitTask(songs.purge(song->id())); }), (Names{"songs", "notes"}));
}

TEST_F(WriteEmissionsTest, SyncStoreWritesReRunOnlyTheQueriesOfTheirTable)
{
    using Names = std::set<std::string>;
    SqliteSongSyncStore songSync(*database, clock, [] { return std::optional<QString>("U"); });
    SqliteSetlistSyncStore setlistSync(*database, clock);
    SqliteNoteSyncStore noteSync(*database, clock, [] { return std::optional<QString>("U"); });
    const auto merged = [](const char *id, const Json &fields) { return MergedWrite({.id = id, .merged = fields, .base = fields}); };
    const Json song{{"title", "T"}};
    const Json setlist{{"name", "S"}};
    const Json note{{"songId", "s1"}, {"ownerUid", "U"}};

    // No expected fields are given, which asks for a row that does not exist yet: this call
    // inserts s1, and the identical one after it finds s1 there and is refused.
    EXPECT_EQ(emittedBy([&] { awaitTask(songSync.applyMerged("b1", merged("s1", song))); }), Names{"songs"});
    EXPECT_EQ(emittedBy([&] { awaitTask(songSync.applyMerged("b1", merged("s1", song))); }), Names{}) << "a failed compare";
    // A push the row does not hold as its base yet; one it holds, or made on a base it no longer
    // holds, writes nothing.
    const Json pushed{{"title", "T2"}};
    // Each entry holds the id, the pushed document and the base the push was made on. Here the
    // base moves from T to T2. The next call offers T2 again, which is already the base; the one
    // after offers T3 made on T, which T2 has replaced.
    EXPECT_EQ(emittedBy([&] { awaitTask(songSync.confirmPushed({{"s1", pushed, song}})); }), Names{"songs"});
    EXPECT_EQ(emittedBy([&] { awaitTask(songSync.confirmPushed({{"s1", pushed, pushed}})); }), Names{});
    EXPECT_EQ(emittedBy([&] { awaitTask(songSync.confirmPushed({{"s1", Json{{"title", "T3"}}, song}})); }), Names{});
    EXPECT_EQ(emittedBy([&] { awaitTask(songSync.confirmPushed({{"missing", song}})); }), Names{});
    EXPECT_EQ(emittedBy([&] { awaitTask(setlistSync.applyMergedBatch("b1", {merged("l1", setlist)})); }), Names{"setlists"});
    EXPECT_EQ(emittedBy([&] { awaitTask(setlistSync.purge("l1")); }), Names{"setlists"});
    EXPECT_EQ(emittedBy([&] { awaitTask(noteSync.applyMerged("b1", merged("n1", note))); }), Names{"notes"});
    EXPECT_EQ(emittedBy([&] { awaitTask(noteSync.purge("n1")); }), Names{"notes"});
    // The note n1 was purged one step earlier, so the cascade finds none to remove, yet the notes
    // query is still expected to run again.
    EXPECT_EQ(emittedBy([&] { awaitTask(songSync.purge("s1")); }), (Names{"songs", "notes"})) << "the notes cascade";
}

} // namespace
