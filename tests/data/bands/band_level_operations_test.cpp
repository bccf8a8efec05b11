/*
 * Checks the operations that touch a whole band at once: rewriting authors, deleting or retiring a
 * band on this device, and merging one band into another. Each test seeds rows by plain SQL, runs
 * one operation through the repositories and reads the columns back by SQL, so the checks do not
 * depend on the repositories' own queries. What matters in most of them is the trio of deleted,
 * updated_at and pending_sync, which shows whether a row was changed, when, and whether it waits
 * to be pushed. The merge tests extend the first fixture with a second band and richer content.
 */
#include "common/errors.h"
#include "data/sqlite/library_fixture.h"
#include "data/sqlite_repositories.h"

namespace {

struct BandOperations : LibraryFixture {
    LocalIdentity identity;
    // Built from the database and clock of the base fixture and the identity above, which
    // therefore has to be declared first.
    SqliteRepositories repositories{*database, clock, identity};

    // The author goes into every updated_by and also owns the note, so one value shows whether a
    // rewrite reached both columns. The stamps are tiny numbers that cannot be mistaken for the
    // clock's time.
    void seedBand(const QString &author)
    {
        exec({QStringLiteral("bands")},
             QStringLiteral("INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by) VALUES ('b1', 'B', 'ABC', 1, 1, ?)"),
             {author});
        exec({QStringLiteral("memberships")},
             QStringLiteral("INSERT INTO memberships (id, band_id, user_id, display_name, role, updated_at, updated_by) "
                            "VALUES ('m1', 'b1', 'u', 'U', 'leader', 1, ?)"),
             {author});
        // Both songs wait to be pushed, but only one is in the trash. Their stamps differ, 1 and
        // 2, so a test can tell an untouched row from one that was stamped again.
        exec({QStringLiteral("songs")},
             QStringLiteral("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by, deleted, pending_sync) VALUES "
                            "('live', 'b1', 't', 'a', 1, ?, 0, 1), ('trashed', 'b1', 't', 'a', 2, ?, 1, 1)"),
             {author, author});
        exec({QStringLiteral("setlists")},
             QStringLiteral("INSERT INTO setlists (id, band_id, name, updated_at, updated_by) VALUES ('l1', 'b1', 'n', 1, ?)"), {author});
        // pending_sync is left to the column's default here, and the attribution test expects to
        // find it still 0.
        exec({QStringLiteral("notes")},
             QStringLiteral("INSERT INTO notes (id, band_id, song_id, member_id, visibility, body, updated_at, updated_by) "
                            "VALUES ('n1', 'b1', 'live', ?, 'band', 'x', 1, ?)"),
             {author, author});
    }

    // Reads one integer from any query, so the tests also use it for a single stamp or flag.
    qint64 count(const QString &sql) { return integer(sql); }
};

TEST_F(BandOperations, MigrateAttributionRewritesAuthorsAndOwnersOnly)
{
    seedBand(QStringLiteral("local-user"));
    // Migrating a name to itself has to change nothing: both songs still carry it.
    awaitTask(repositories.migrateAttribution(QStringLiteral("local-user"), QStringLiteral("local-user")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE updated_by = 'local-user'")), 2);

    awaitTask(repositories.migrateAttribution(QStringLiteral("local-user"), QStringLiteral("uid-1")));

    // A table name cannot be bound as an SQL parameter, so it is put into the text.
    for (const QString &table : {QStringLiteral("bands"), QStringLiteral("memberships"), QStringLiteral("songs"),
                                 QStringLiteral("setlists"), QStringLiteral("notes")})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE updated_by = 'local-user'").arg(table)), 0) << table.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT member_id FROM notes")), QStringLiteral("uid-1"));
    // The stamp and the pending flag stay as seeded: a new author name is no edit, and must
    // neither look newer than other copies of the note nor be pushed.
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM notes")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT pending_sync FROM notes")), 0);
}

TEST_F(BandOperations, CascadeSoftDeleteKeepsTheDeletionLocalAndEarlierTrashAsItWas)
{
    seedBand(QStringLiteral("u"));
    awaitTask(repositories.cascadeSoftDelete(QStringLiteral("b1"), QStringLiteral("me")));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE deleted = 0")), 0);
    // The deletion stamps the live song with the current time but clears the pending flag it was
    // seeded with, so the tombstone is not pushed to the band's other devices.
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM songs WHERE id = 'live'")), seconds());
    EXPECT_EQ(count(QStringLiteral("SELECT pending_sync FROM songs WHERE id = 'live'")), 0);
    // Trash from before the cascade keeps its stamp of 2; only rows that were still live are
    // touched.
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM songs WHERE id = 'trashed'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM setlists WHERE deleted = 1 AND pending_sync = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM notes WHERE deleted = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bands WHERE deleted = 1 AND updated_by = 'me'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM memberships WHERE deleted = 1")), 1);

    clock.advance(std::chrono::seconds(10));
    awaitTask(repositories.cascadeSoftDelete(QStringLiteral("b1"), QStringLiteral("me")));
    // The second cascade, ten seconds later, finds the band already deleted and leaves the first
    // stamp in place.
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM bands")), seconds() - 10);
}

TEST_F(BandOperations, RetiringLeavesTheContentLiveAndALaterCascadeKeepsTheFirstTombstone)
{
    seedBand(QStringLiteral("u"));
    awaitTask(repositories.retireBandLocally(QStringLiteral("b1"), QStringLiteral("me")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bands WHERE deleted = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM memberships WHERE deleted = 1")), 1);
    // One live song is the full number: the other was seeded in the trash.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE deleted = 0")), 1);
    // Taken before the clock moves on, so the checks below can tell the first tombstone from a
    // second one.
    const qint64 retiredAt = seconds();

    clock.advance(std::chrono::seconds(10));
    awaitTask(repositories.cascadeSoftDelete(QStringLiteral("b1"), QStringLiteral("me")));
    // The cascade has to reach the songs although the band's own row is already deleted; stopping
    // at a deleted band would leave them live.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE deleted = 0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM bands")), retiredAt);
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM memberships")), retiredAt);
}

// A local band "src" merging into the cloud band "dst", with content of every kind.
struct BandMergeTest : BandOperations {
    const QString owner = QStringLiteral("owner");

    void seedMerge()
    {
        // Both bands exist and are live, as the merge requires of its target. Only the source gets
        // a membership and content, so a row found under dst must have been moved there.
        exec({QStringLiteral("bands")},
             QStringLiteral("INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by) VALUES "
                            "('src', 'Local', 'LOCAL1', 1, 1, 'u'), ('dst', 'Cloud', 'XYZ789', 1, 1, 'u')"));
        exec({QStringLiteral("memberships")},
             QStringLiteral("INSERT INTO memberships (id, band_id, user_id, display_name, role, updated_at, updated_by) "
                            "VALUES ('m1', 'src', 'u', 'U', 'leader', 1, 'u')"));
        // The four songs cover each pairing of live or trashed with pending or not, and their
        // stamps 5 to 8 are all different. A test can thus tell which flag or stamp an operation
        // changed.
        exec({QStringLiteral("songs")},
             QStringLiteral("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by, deleted, pending_sync) VALUES "
                            "('live', 'src', 't', 'a', 5, 'u', 0, 0), ('trashed', 'src', 't', 'a', 6, 'u', 1, 0), "
                            "('sample', 'src', 'Sample', 'a', 7, 'u', 0, 1), ('oldSample', 'src', 'Sample', 'a', 8, 'u', 1, 1)"));
        exec({QStringLiteral("setlists")},
             QStringLiteral("INSERT INTO setlists (id, band_id, name, updated_at, updated_by, deleted, pending_sync) VALUES "
                            "('l1', 'src', 'n', 5, 'u', 0, 0), ('l2', 'src', 'n', 5, 'u', 1, 0), ('samples', 'src', 'n', 5, 'u', 0, 0)"));
        // One note for each kind of owner: the local account that becomes the new owner, an
        // account to be quarantined, and the new owner. The pending flags are seeded as the
        // opposite of what the merge should leave, so a flag that was not written shows up.
        exec({QStringLiteral("notes")},
             QStringLiteral("INSERT INTO notes (id, band_id, song_id, member_id, visibility, body, updated_at, updated_by, pending_sync) "
                            "VALUES ('mine', 'src', 'live', 'local-user', 'band', 'x', 5, 'local-user', 0), "
                            "('theirs', 'src', 'live', 'other', 'band', 'x', 5, 'other', 1), "
                            "('owned', 'src', 'live', 'owner', 'band', 'x', 5, 'owner', 0)"));
    }

    // Each call builds a fresh request, so a test can alter one field without affecting later
    // calls. Of the seeded note owners only "other" is quarantined.
    BandMerge merge(QSet<QString> excludedSongs = {}, QSet<QString> excludedSetlists = {}) const
    {
        return {.sourceBandId = QStringLiteral("src"),
                .targetBandId = QStringLiteral("dst"),
                .newOwnerUid = owner,
                .quarantinedUids = {QStringLiteral("other")},
                .excludedSongIds = std::move(excludedSongs),
                .excludedSetlistIds = std::move(excludedSetlists),
                .updatedBy = owner};
    }

    // Packs the notes into one string, such as "mine:src:local-user:0" for the first, so a single
    // comparison covers band, owner and pending flag. The inner query sorts by id, or equal tables
    // could give different strings.
    QString notesState()
    {
        return text(QStringLiteral("SELECT group_concat(id || ':' || band_id || ':' || member_id || ':' || pending_sync, ' ') "
                                   "FROM (SELECT * FROM notes ORDER BY id)"));
    }
    qint64 column(const QString &table, const QString &id, const QString &name)
    {
        // The column name fills the first placeholder and the table the second, the reverse of the
        // parameter order; the id is bound as a value.
        return integer(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(name, table), {id});
    }
};

TEST_F(BandMergeTest, EverythingMovesWithoutExclusionsAndTheSourceIsLeftEmptyAndDeleted)
{
    seedMerge();
    clock.advance(std::chrono::seconds(100));

    const BandMergeCounts counts = awaitTask(repositories.mergeBandInto(merge()));

    // Trashed rows are moved and counted too, hence 4 songs and 3 setlists. The quarantined note
    // is included in the 3 notes and also counted on its own.
    EXPECT_EQ(counts.songs, 4);
    EXPECT_EQ(counts.setlists, 3);
    EXPECT_EQ(counts.notes, 3);
    EXPECT_EQ(counts.quarantinedNotes, 1);
    // Rows that had nothing to push before now wait as well, because they are new to the target
    // band.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE band_id = 'dst' AND pending_sync = 1")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM setlists WHERE band_id = 'dst' AND pending_sync = 1")), 3);
    // Moved rows keep their trash state and stamps.
    EXPECT_EQ(column(QStringLiteral("songs"), QStringLiteral("trashed"), QStringLiteral("deleted")), 1);
    EXPECT_EQ(column(QStringLiteral("songs"), QStringLiteral("trashed"), QStringLiteral("updated_at")), 6);
    // The request names the owner as updatedBy, yet a moved song keeps its former author.
    EXPECT_EQ(text(QStringLiteral("SELECT updated_by FROM songs WHERE id = 'live'")), QStringLiteral("u"));
    // The owner's notes are pending, the other account's stay held back.
    EXPECT_EQ(notesState(), QStringLiteral("mine:dst:owner:1 owned:dst:owner:1 theirs:dst:other:0"));
    EXPECT_EQ(count(QStringLiteral("SELECT deleted FROM bands WHERE id = 'src'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT deleted FROM memberships WHERE id = 'm1'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE band_id = 'src'")), 0);
}

TEST_F(BandMergeTest, ExcludedRowsStayBehindDeletedForThisDeviceOnly)
{
    seedMerge();
    clock.advance(std::chrono::seconds(100));

    const BandMergeCounts counts = awaitTask(repositories.mergeBandInto(
        merge({QStringLiteral("sample"), QStringLiteral("oldSample")}, {QStringLiteral("samples")})));

    // Of 4 songs two are excluded, and of 3 setlists one, so two of each are moved.
    EXPECT_EQ(counts.songs, 2);
    EXPECT_EQ(counts.setlists, 2);
    EXPECT_EQ(text(QStringLiteral("SELECT band_id FROM songs WHERE id = 'sample'")), QStringLiteral("src"));
    EXPECT_EQ(column(QStringLiteral("songs"), QStringLiteral("sample"), QStringLiteral("deleted")), 1);
    // The sample was seeded live and pending; left behind, it is deleted as of now and no longer
    // waits to be pushed.
    EXPECT_EQ(column(QStringLiteral("songs"), QStringLiteral("sample"), QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(column(QStringLiteral("songs"), QStringLiteral("sample"), QStringLiteral("updated_at")), seconds());
    // Already in the trash: its stamps stay.
    EXPECT_EQ(column(QStringLiteral("songs"), QStringLiteral("oldSample"), QStringLiteral("updated_at")), 8);
    // Even the pending flag of an excluded song stays as it was when the song was already in the
    // trash.
    EXPECT_EQ(column(QStringLiteral("songs"), QStringLiteral("oldSample"), QStringLiteral("pending_sync")), 1);
    EXPECT_EQ(column(QStringLiteral("setlists"), QStringLiteral("samples"), QStringLiteral("deleted")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM setlists WHERE band_id = 'src' AND deleted = 0")), 0);
}

TEST_F(BandMergeTest, ARefusedMergeWritesNothing)
{
    seedMerge();
    const QString before = notesState();

    BandMerge intoItself = merge();
    // Only this request is changed; the later calls of merge() aim at dst again.
    intoItself.targetBandId = intoItself.sourceBandId;
    try {
        awaitTask(repositories.mergeBandInto(intoItself));
        ADD_FAILURE() << "a merge into itself went through";
    } catch (const ArgumentError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("a band cannot be merged into itself"))) << error.message().toStdString();
    }

    // The target is first marked deleted and then removed altogether: both count as gone, and both
    // raise a StateError.
    exec({QStringLiteral("bands")}, QStringLiteral("UPDATE bands SET deleted = 1 WHERE id = 'dst'"));
    try {
        awaitTask(repositories.mergeBandInto(merge()));
        ADD_FAILURE() << "a merge into a deleted band went through";
    } catch (const StateError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("merge target dst no longer exists"));
    }
    exec({QStringLiteral("bands")}, QStringLiteral("DELETE FROM bands WHERE id = 'dst'"));
    EXPECT_THROW(awaitTask(repositories.mergeBandInto(merge())), StateError);

    // Compared after all three attempts, so a partial write by any of them would show in the
    // notes, the songs or the source band.
    EXPECT_EQ(notesState(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE band_id = 'src'")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT deleted FROM bands WHERE id = 'src'")), 0);
}

TEST_F(BandMergeTest, AFailureInTheClosingCascadeUndoesTheOwnersAndTheMoves)
{
    seedMerge();
    const QString before = notesState();
    // The trigger fails the update that marks a band deleted, which the merge reaches only after
    // changing owners and moving rows. RAISE(ABORT) takes back just the failing statement, so the
    // earlier changes disappear only if the whole merge runs in one transaction.
    exec({QStringLiteral("bands")}, QStringLiteral("CREATE TRIGGER refuse_tombstone BEFORE UPDATE OF deleted ON bands "
                                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    // The type of the error is left open; what counts is that it reaches the caller instead of
    // being swallowed.
    EXPECT_ANY_THROW(awaitTask(repositories.mergeBandInto(merge())));

    EXPECT_EQ(notesState(), before);
    // The live songs are "live" and "sample"; both are back under the source, as are all three
    // setlists, the trashed one included.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE band_id = 'src' AND deleted = 0")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM setlists WHERE band_id = 'src'")), 3);
}

} // namespace
