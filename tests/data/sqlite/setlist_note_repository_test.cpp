/*
 * Checks the SQLite setlist and note repositories against an in-memory database on virtual time.
 * Both fixtures add one repository to LibraryFixture and give it the same database and clock, so a
 * test writes through the repository and then reads the raw rows with integer() and text(). Times
 * are compared in whole seconds, so tests advance the clock by seconds where the order of writes
 * matters. Watched lists arrive through the event loop, so settle() has to run between a write and
 * a look at the last emission.
 */
#include "common/errors.h"
#include "data/repository/input_limits.h"
#include "data/sqlite/sqlite_note_repository.h"
#include "data/sqlite/sqlite_setlist_repository.h"
#include "library_fixture.h"
#include "records/decode_error.h"
#include "support/task_failure.h"

#include <gmock/gmock.h>

namespace {

struct SetlistRepositoryTest : LibraryFixture {
    // The base class is built first and destroyed last, so database and clock outlive the
    // repository that is given them.
    SqliteSetlistRepository setlists{*database, clock};

    Setlist create(const QString &name, std::vector<SetlistEntry> entries = {})
    {
        return awaitTask(setlists.create("b1", std::move(entries), name, "u1"));
    }

    static QStringList names(const std::vector<Setlist> &list)
    {
        QStringList result;
        for (const Setlist &setlist : list)
            result << setlist.name();
        return result;
    }
};

TEST_F(SetlistRepositoryTest, CreateStoresTheNameAsGivenAndChecksLimits)
{
    // The spaces around the name must survive, unlike those of a song title, which the song
    // repository trims.
    const Setlist setlist = create("  Friday  ", {SetlistEntry({.songId = "s1", .order = 0}), SetlistEntry::breakEntry("Set 2", 1)});
    const std::optional<Setlist> stored = awaitTask(setlists.getById(setlist.id()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name(), "  Friday  ");
    ASSERT_EQ(stored->entries().size(), 2u);
    EXPECT_EQ(stored->entries()[1].breakLabel(), "Set 2");
    EXPECT_EQ(stored->updatedAt().toSecsSinceEpoch(), seconds());
    EXPECT_EQ(integer("SELECT pending_sync FROM setlists"), 1);

    try {
        // 121 characters is one over the limit of 120 in the message; FAIL() is reached only when
        // nothing was thrown.
        create(QString(121, u'n'));
        FAIL();
    } catch (const InputLimitException &error) {
        EXPECT_EQ(error.message(), "Setlist name is too long. Limit is 120 characters.");
    }
    std::vector<SetlistEntry> tooMany;
    for (int i = 0; i < 201; ++i)
        tooMany.push_back(SetlistEntry({.songId = "s", .order = i}));
    // Create and update both refuse 201 entries, and the row count below stays at the one setlist
    // stored first.
    EXPECT_THROW(create("Big", tooMany), InputLimitException);
    EXPECT_THROW(awaitTask(setlists.update(setlist.copyWith({.entries = tooMany}))), InputLimitException);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM setlists"), 1);
}

TEST_F(SetlistRepositoryTest, SavingMovesASetlistToTheTopAndAVanishedRowIsRefused)
{
    Emissions<std::vector<Setlist>> all(setlists.watchAll("b1"));
    const Setlist first = create("First");
    // Without this second the two setlists would share one update time, and the newest-first order
    // would not be settled by it.
    clock.advance(std::chrono::seconds(1));
    create("Second");
    settle();
    EXPECT_EQ(names(all.last()), (QStringList{"Second", "First"}));

    clock.advance(std::chrono::seconds(1));
    // The copy still carries the old update time; update() stamps the clock's time itself and
    // returns the record with it.
    const Setlist saved = awaitTask(setlists.update(first.copyWith({.updatedBy = "u2"})));
    EXPECT_EQ(saved.updatedAt().toSecsSinceEpoch(), seconds());
    settle();
    EXPECT_EQ(names(all.last()), (QStringList{"First", "Second"}));
    EXPECT_EQ(text("SELECT updated_by FROM setlists WHERE id = ?", {first.id()}), "u2");

    awaitTask(setlists.purge(first.id()));
    // An update never inserts: once the row is purged it throws, and the count below shows that
    // the setlist did not come back.
    EXPECT_THROW(awaitTask(setlists.update(saved)), StateError);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM setlists WHERE id = ?", {first.id()}), 0);
}

TEST_F(SetlistRepositoryTest, TrashOrdersAndPurgeReceipts)
{
    Emissions<std::vector<Setlist>> trash(setlists.watchDeleted("b1"));
    const Setlist b = create("b");
    const Setlist a1 = create("a");
    const Setlist a2 = create("a");
    const Setlist live = create("live");
    clock.advance(std::chrono::seconds(1));
    // The three deletes fall in the same second and run in the order b, a2, a1, so neither time
    // nor write order explains the expected list. Names decide first, and the two setlists called
    // "a" are then ordered by the smaller id.
    for (const Setlist &s : {b, a2, a1})
        awaitTask(setlists.softDelete(s.id(), "u1"));
    settle();
    EXPECT_EQ(names(trash.last()), (QStringList{"a", "a", "b"}));
    EXPECT_EQ(trash.last()[0].id(), std::min(a1.id(), a2.id()));
    // Only "live" counts here. It was written one second before the deletes, and the later stamps
    // of the trashed setlists are left out.
    EXPECT_EQ(awaitTask(setlists.latestUpdatedAt("b1"))->toSecsSinceEpoch(), seconds() - 1);
    EXPECT_EQ(awaitTask(setlists.latestUpdatedAt("b9")), std::nullopt);

    awaitTask(setlists.restore(b.id(), "u3"));
    EXPECT_EQ(integer("SELECT deleted FROM setlists WHERE id = ?", {b.id()}), 0);
    EXPECT_EQ(text("SELECT updated_by FROM setlists WHERE id = ?", {b.id()}), "u3");

    // An id without a row leaves no receipt, since there is no setlist whose band it could be
    // filed under.
    awaitTask(setlists.purge("missing"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM settings WHERE key LIKE 'sync.purged.%'"), 0);
    awaitTask(setlists.purge(live.id()));
    // The receipt is a JSON object that maps the purged id to the purge time in milliseconds,
    // under a key that ends in the band id.
    EXPECT_EQ(text("SELECT value FROM settings WHERE key = 'sync.purged.b1'"),
              QString("{\"%1\":%2}").arg(live.id()).arg(clock.nowUtcMillis()));
    // Four setlists were created and one was purged; those still in the trash keep their rows.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM setlists"), 3);
}

using Owner = std::pair<QString, qint64>;

struct NoteRepositoryTest : LibraryFixture {
    SqliteNoteRepository notes{*database, clock};

    // The member is also the author of the write, and the song is always s1, so listForSong() can
    // tell notes apart only by member, visibility and trash state.
    Note create(const QString &member, NoteVisibility visibility, const QString &body = "n", const QString &band = "b1")
    {
        return awaitTask(notes.create({.bandId = band, .body = body, .memberId = member, .songId = "s1", .updatedBy = member,
                                       .visibility = visibility}));
    }

    static QStringList bodies(const std::vector<Note> &list)
    {
        QStringList result;
        for (const Note &note : list)
            result << note.body();
        return result;
    }

    // member_id and pending_sync of a note.
    Owner owner(const QString &id)
    {
        return {text("SELECT member_id FROM notes WHERE id = ?", {id}), integer("SELECT pending_sync FROM notes WHERE id = ?", {id})};
    }
};

TEST_F(NoteRepositoryTest, MembersSeeTheirOwnAndTheBandsNotesOldestFirst)
{
    const Note privateA = create("A", NoteVisibility::Private, "private of A");
    // The steps of one second give each note its own time, which makes both the oldest-first and
    // the newest-first lists below exact.
    clock.advance(std::chrono::seconds(1));
    create("A", NoteVisibility::Band, "band of A");
    clock.advance(std::chrono::seconds(1));
    const Note trashed = create("B", NoteVisibility::Band, "trashed");
    clock.advance(std::chrono::seconds(1));
    create("local-user", NoteVisibility::Private, "signed out");
    awaitTask(notes.softDelete(trashed.id(), "B"));

    // A member gets the band's notes and their own private ones. B's only own note is in the
    // trash, so B is left with "band of A".
    EXPECT_EQ(bodies(awaitTask(notes.listForSong("A", "s1"))), (QStringList{"private of A", "band of A"}));
    EXPECT_EQ(bodies(awaitTask(notes.listForSong("B", "s1"))), (QStringList{"band of A"}));
    EXPECT_EQ(bodies(awaitTask(notes.listForSong("local-user", "s1"))), (QStringList{"band of A", "signed out"}));

    Emissions<std::vector<Note>> all(notes.watchAll("b1"));
    settle();
    // The band-wide watch runs newest first and does not filter by member: private notes of A and
    // of local-user are both in it, the trashed one is not.
    EXPECT_EQ(bodies(all.last()), (QStringList{"signed out", "band of A", "private of A"}));
    EXPECT_EQ(awaitTask(notes.latestUpdatedAt("b1"))->toSecsSinceEpoch(), seconds());
    EXPECT_EQ(privateA.anchorOccurrence(), 0);

    // A stored visibility of no known name fails the read, as an unknown role does.
    exec({"notes"}, "UPDATE notes SET visibility = 'secret' WHERE id = ?", {privateA.id()});
    // One undecodable row fails the whole list, and the message names both the field and the
    // stored text.
    EXPECT_THAT(failureOf<DecodeError>(notes.listForSong("A", "s1")).toStdString(), ::testing::HasSubstr("NoteRow.visibility \"secret\""));
}

TEST_F(NoteRepositoryTest, BodyLimitAndUpdateOfAVanishedNote)
{
    const Note note = create("A", NoteVisibility::Band, QString(2000, u'x'));
    EXPECT_EQ(note.body().size(), 2000);
    // 2000 characters is the longest body accepted; one more throws and writes no row, so the
    // count stays at 1.
    EXPECT_THROW(create("A", NoteVisibility::Band, QString(2001, u'x')), InputLimitException);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM notes"), 1);

    clock.advance(std::chrono::seconds(2));
    // Changing the author to C does not change the owner. The note becomes private but A still
    // sees it, because memberId stays "A".
    const Note updated = awaitTask(notes.update(note.copyWith({.visibility = NoteVisibility::Private, .lineAnchor = 4,
                                                               .body = " edited ", .updatedBy = "C"})));
    EXPECT_EQ(updated.updatedAt().toSecsSinceEpoch(), seconds());
    const std::vector<Note> visible = awaitTask(notes.listForSong("A", "s1"));
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].body(), " edited ");
    EXPECT_EQ(visible[0].lineAnchor(), 4);
    EXPECT_EQ(visible[0].memberId(), "A");
    EXPECT_EQ(visible[0].updatedBy(), "C");

    exec({"notes"}, "DELETE FROM notes");
    EXPECT_THROW(awaitTask(notes.update(updated)), StateError);
}

TEST_F(NoteRepositoryTest, ReassignOwnerHoldsBackForeignAccountsAndAdoptsTheRest)
{
    const Note ofB = create("B", NoteVisibility::Band);
    const Note ofC = create("C", NoteVisibility::Private);
    const Note ofLocal = create("local-user", NoteVisibility::Band);
    const Note ofU = create("U", NoteVisibility::Band);
    const Note trashedOfC = create("C", NoteVisibility::Band);
    const Note otherBand = create("C", NoteVisibility::Band, "n", "b2");
    awaitTask(notes.softDelete(trashedOfC.id(), "C"));
    // Levels all six notes to known values, so that a raised pending_sync or a touched stamp can
    // only come from reassignOwner().
    exec({"notes"}, "UPDATE notes SET pending_sync = 0, updated_at = 5, updated_by = 'x'");

    const NoteOwnershipCounts counts = awaitTask(notes.reassignOwner("b1", "U", {"B"}));
    // B is in the held-back set, which gives 1. The note of C, the local one and the trashed one
    // of C are adopted, which gives 3. U's own note counts in neither, and band b2 is not touched.
    EXPECT_EQ(counts.quarantined, 1);
    EXPECT_EQ(counts.adopted, 3);
    EXPECT_EQ(owner(ofB.id()), Owner("B", 0));
    EXPECT_EQ(owner(ofC.id()), Owner("U", 1));
    EXPECT_EQ(owner(ofLocal.id()), Owner("U", 1));
    EXPECT_EQ(owner(trashedOfC.id()), Owner("U", 1));
    EXPECT_EQ(owner(ofU.id()), Owner("U", 0));
    EXPECT_EQ(owner(otherBand.id()), Owner("C", 0));
    // Adoption changes the owner and the sync flag but not the time or author of the last edit.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM notes WHERE updated_at <> 5 OR updated_by <> 'x'"), 0);

    // Band b1 now holds one note of B and four of U, so handing it to B with nobody held back
    // adopts 4.
    const NoteOwnershipCounts none = awaitTask(notes.reassignOwner("b1", "B", {}));
    EXPECT_EQ(none.quarantined, 0);
    EXPECT_EQ(none.adopted, 4) << "every note of the band not already the uid's, trashed included";
}

TEST_F(NoteRepositoryTest, ResumeSyncTouchesOnlyHeldBackNeverSyncedNotes)
{
    const Note held = create("B", NoteVisibility::Band);
    const Note synced = create("B", NoteVisibility::Band);
    const Note pending = create("B", NoteVisibility::Band);
    const Note elsewhere = create("B", NoteVisibility::Band, "n", "b3");
    // After these two statements "pending" still waits for sync, "synced" has a sync time, and
    // "held" and "elsewhere" have neither.
    exec({"notes"}, "UPDATE notes SET pending_sync = 0 WHERE id <> ?", {pending.id()});
    exec({"notes"}, "UPDATE notes SET synced_at = 9 WHERE id = ?", {synced.id()});

    EXPECT_EQ(awaitTask(notes.resumeSyncForOwner({}, "B")), 0);
    // Only "held" qualifies: "synced" was synced before, "pending" is already flagged, and
    // "elsewhere" is in b3, which is not among the given bands. An empty band list, as above,
    // matches nothing.
    EXPECT_EQ(awaitTask(notes.resumeSyncForOwner({"b1", "b2"}, "B")), 1);
    EXPECT_EQ(owner(held.id()).second, 1);
    EXPECT_EQ(owner(synced.id()).second, 0);
    EXPECT_EQ(owner(elsewhere.id()).second, 0);
}

} // namespace
