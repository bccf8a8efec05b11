/*
 * Calls the three sync stores directly on the fixture's database and reads the outcome back
 * through the stores or with plain SQL. Rows arrive either through applyMerged, as a sync would
 * write them, or through insertNote, which bypasses the stores. The song and note stores ask a
 * callback for the current user, and that callback reads one shared field, so a test signs in by
 * assigning the field and makes its next store call without rebuilding anything.
 */
#include "data/repository/trash_retention.h"
#include "data/sqlite/library_fixture.h"
#include "records/sync_field_maps.h"
#include "sync_store_kinds.h"

// What each sync store does on its own: songs keep titles single-line, purges go their
// table's way, and the note store works for the signed-in owner.

namespace {

struct SyncStoresTest : LibraryFixture {
    // Empty means signed out, which is how each test starts.
    std::optional<QString> signedIn;
    SqliteSongSyncStore songSync{*database, clock, [this] { return signedIn; }};
    SqliteSetlistSyncStore setlistSync{*database, clock};
    SqliteNoteSyncStore noteSync{*database, clock, [this] { return signedIn; }};

    // The row is pending and has no sync base, so it counts as never synced. Its song is always
    // s1, whether or not a test has created that song.
    void insertNote(const QString &id, const QString &bandId, const QString &member, const QString &visibility, bool deleted = false)
    {
        exec({"notes"},
             "INSERT INTO notes (id, band_id, song_id, member_id, visibility, body, updated_at, updated_by, deleted, pending_sync) "
             "VALUES (?, ?, 's1', ?, ?, 'n', 5, 'x', ?, 1)",
             {id, bandId, member, visibility, deleted});
    }

    // The tests care which ids come back and not in what order, so the order is taken out before
    // comparing.
    static QStringList sorted(QStringList ids)
    {
        ids.sort();
        return ids;
    }

    // Each store returns its own state type. The template asks of it only an id().
    template<typename States>
    static QStringList idsOf(const States &states)
    {
        QStringList ids;
        for (const auto &state : states)
            ids << state.id();
        return sorted(ids);
    }
};

TEST_F(SyncStoresTest, MergedSongTitleAndArtistAreMadeSingleLineAndEveryOtherValueIsStoredAsItArrives)
{
    // The title's inner line break becomes one space and its trailing break goes, giving "Blue
    // Moon". The artist loses the outer tab and space but keeps the double space inside. The tags
    // and the chart body hold line breaks as well and must keep them, and tempo 400 and the padded
    // key must pass unchanged.
    const Json merged{
        {"title", "Blue\nMoon\r\n"},
        {"artist", "\tThe  Band "},
        {"songKey", " h "},
        {"tempo", 400},
        {"tags", {"  spaced  ", "line\nbreak"}},
        {"durationSeconds", 61},
        {"autoscrollSeconds", 90},
        {"chordproBody", "{title: Blue\nMoon}\n[G]line\r\n"},
        {"spotifyUrl", " not a link "},
        {"audioUrl", nullptr},
        {"youtubeUrl", "x"},
        {"chartIsPdf", true},
        {"updatedAt", 1'700'000'000'000},
        {"updatedBy", "cloud"},
        {"chartUpdatedAt", 1'600'000'000'000},
        {"deleted", true},
    };
    ASSERT_TRUE(awaitTask(songSync.applyMerged("b1", MergedWrite({.id = "s1", .merged = merged, .base = merged}))));

    // Starting from a copy of the input means a change to any field other than these two fails the
    // comparison.
    Json expected = merged;
    expected["title"] = "Blue Moon";
    expected["artist"] = "The  Band";
    EXPECT_EQ(awaitTask(songSync.stateOf("s1"))->fields(), expected);
    // The base is the cloud's document as it came.
    EXPECT_EQ(text("SELECT sync_base_json FROM songs"), compactJson(merged));
}

TEST_F(SyncStoresTest, MergedWritesPassNoInputLimits)
{
    // A document with a title alone is enough to create the row, and all 200 characters must reach
    // the column uncut.
    const Json longTitle{{"title", std::string(200, 't')}};
    ASSERT_TRUE(awaitTask(songSync.applyMerged("b1", MergedWrite({.id = "s1", .merged = longTitle, .base = longTitle}))));
    EXPECT_EQ(text("SELECT title FROM songs").size(), 200);
}

TEST_F(SyncStoresTest, SongAndSetlistPurgesLeaveReceiptsAndASongTakesItsNotes)
{
    const Json song{{"title", "T"}};
    const Json setlist{{"name", "S"}};
    awaitTask(songSync.applyMerged("b1", MergedWrite({.id = "s1", .merged = song, .base = song})));
    awaitTask(setlistSync.applyMerged("b1", MergedWrite({.id = "l1", .merged = setlist, .base = setlist})));
    insertNote("n1", "b1", "u1", "band");

    awaitTask(songSync.purge("s1"));
    awaitTask(setlistSync.purge("l1"));

    EXPECT_EQ(integer("SELECT COUNT(*) FROM songs"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM setlists"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM notes"), 0) << "a never-synced note goes with its song";
    QStringList receipts;
    // A band's receipts sit together in one settings value. The ids are compared as a whole list,
    // so a receipt for the note n1 would fail the test too.
    for (const PurgeReceipt &receipt : purgeReceiptsFrom(text("SELECT value FROM settings WHERE key = ?", {purgeReceiptsKey("b1")})))
        receipts << receipt.id;
    EXPECT_EQ(sorted(receipts), (QStringList{"l1", "s1"}));
}

TEST_F(SyncStoresTest, ANotePurgeRemovesTheNoteRowAlone)
{
    const Json song{{"title", "T"}};
    awaitTask(songSync.applyMerged("b1", MergedWrite({.id = "s1", .merged = song, .base = song})));
    insertNote("n1", "b1", "u1", "band");
    // The second note shows that the purge goes by note id and not by the song both notes share.
    insertNote("n2", "b1", "u1", "band");

    awaitTask(noteSync.purge("n1"));

    EXPECT_EQ(integer("SELECT COUNT(*) FROM notes"), 1);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM songs"), 1);
    // Unlike a song or setlist purge, a note purge leaves no receipt behind.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM settings WHERE key LIKE 'sync.purged.%'"), 0);
}

// Signed out, the store takes the notes of every member in the band; signed in, only those whose
// member_id is the user's. The note in b2 stays out both times, although u1 owns it.
TEST_F(SyncStoresTest, NoteStorePushesAndCountsTheSignedInOwnersNotesOnly)
{
    insertNote("mine", "b1", "u1", "private");
    insertNote("theirs", "b1", "u2", "band");
    insertNote("signed-out", "b1", "local-user", "band");
    insertNote("elsewhere", "b2", "u1", "band");

    Emissions<qint64> everyone(noteSync.watchDirtyCount("b1"));
    EXPECT_EQ(idsOf(awaitTask(noteSync.dirtyRows("b1")).rows), (QStringList{"mine", "signed-out", "theirs"}));

    // Giving the notes a base makes them count as synced. They stay pending, so the same rows are
    // still dirty in the checks that follow.
    exec({"notes"}, "UPDATE notes SET sync_base_json = '{}'");
    EXPECT_EQ(sorted(awaitTask(noteSync.syncedIds("b1"))), (QStringList{"mine", "signed-out", "theirs"}));

    signedIn = "u1";
    Emissions<qint64> own(noteSync.watchDirtyCount("b1"));
    EXPECT_EQ(idsOf(awaitTask(noteSync.dirtyRows("b1")).rows), QStringList{"mine"});
    EXPECT_EQ(awaitTask(noteSync.syncedIds("b1")), QStringList{"mine"});
    // Both streams must have delivered before they are compared. The first was opened while signed
    // out and still counts three notes, the second was opened as u1 and counts one.
    settle();
    EXPECT_EQ(everyone.last(), 3) << "a count stream keeps the owner it was made with";
    EXPECT_EQ(own.last(), 1);
}

TEST_F(SyncStoresTest, CachedBandNoteIdsAreOtherMembersBandNotesWhileSignedIn)
{
    insertNote("mine", "b1", "u1", "band");
    insertNote("theirs", "b1", "u2", "band");
    insertNote("theirs-trashed", "b1", "u3", "band", true);
    insertNote("theirs-private", "b1", "u2", "private");
    insertNote("elsewhere", "b2", "u2", "band");

    // Signed out, this gives nothing, whereas dirtyRows gives everybody's notes. There is no user
    // yet against whom a note could be another member's.
    EXPECT_TRUE(awaitTask(noteSync.cachedBandNoteIds("b1")).isEmpty());
    signedIn = "u1";
    // A trashed note of another member is still listed. The user's own note, the private one and
    // the one in b2 are not.
    EXPECT_EQ(sorted(awaitTask(noteSync.cachedBandNoteIds("b1"))), (QStringList{"theirs", "theirs-trashed"}));
}

// The visibility match is case-sensitive, so "Band" is stored as private and an unexpected
// spelling narrows who sees the note instead of widening it. A document without ownerUid is still
// stored, and its member_id reads back as empty text.
TEST_F(SyncStoresTest, AMergedNoteIsBandVisibleOnlyForExactlyBandAndMayHaveNoOwner)
{
    const Json capitalised{{"visibility", "Band"}, {"ownerUid", "u2"}};
    const Json ownerless{{"visibility", "band"}};
    awaitTask(noteSync.applyMerged("b1", MergedWrite({.id = "n1", .merged = capitalised, .base = capitalised})));
    awaitTask(noteSync.applyMerged("b1", MergedWrite({.id = "n2", .merged = ownerless, .base = ownerless})));

    EXPECT_EQ(text("SELECT visibility FROM notes WHERE id = 'n1'"), "private");
    EXPECT_EQ(text("SELECT member_id FROM notes WHERE id = 'n1'"), "u2");
    EXPECT_EQ(text("SELECT visibility FROM notes WHERE id = 'n2'"), "band");
    EXPECT_EQ(text("SELECT member_id FROM notes WHERE id = 'n2'"), "");
}

} // namespace
