/*
 * Runs the writes that touch a whole band, which are rewriting its author, deleting it with its
 * content and retiring it alone, and then reads the tables back with SQL. Each test seeds the same
 * small band first. The seeded rows carry the stamps 1 and 2, so a row that was given the clock's
 * time is easy to tell from one that was left alone. The cascade and retirement tests also advance
 * the clock between two calls to show that a second deletion does not move the first one's stamp.
 */
#include "db/bands/band_level_operations.h"
#include "repositories/library_fixture.h"

namespace {

struct BandOperations : LibraryFixture {
    BandLevelOperations operations{*database, clock};

    // The author fills updated_by in each table and also the note's member_id, so a migration has
    // both kinds of column to rewrite. There are two pending songs, one live with stamp 1 and one
    // already in the trash with stamp 2, so that a cascade can be seen to treat them differently.
    void seedBand(const QString &author)
    {
        exec({QStringLiteral("bands")},
             QStringLiteral("INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by) VALUES ('b1', 'B', 'ABC', 1, 1, ?)"),
             {author});
        exec({QStringLiteral("memberships")},
             QStringLiteral("INSERT INTO memberships (id, band_id, user_id, display_name, role, updated_at, updated_by) "
                            "VALUES ('m1', 'b1', 'u', 'U', 'leader', 1, ?)"),
             {author});
        exec({QStringLiteral("songs")},
             QStringLiteral("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by, deleted, pending_sync) VALUES "
                            "('live', 'b1', 't', 'a', 1, ?, 0, 1), ('trashed', 'b1', 't', 'a', 2, ?, 1, 1)"),
             {author, author});
        exec({QStringLiteral("setlists")},
             QStringLiteral("INSERT INTO setlists (id, band_id, name, updated_at, updated_by) VALUES ('l1', 'b1', 'n', 1, ?)"), {author});
        exec({QStringLiteral("notes")},
             QStringLiteral("INSERT INTO notes (id, band_id, song_id, member_id, visibility, body, updated_at, updated_by) "
                            "VALUES ('n1', 'b1', 'live', ?, 'band', 'x', 1, ?)"),
             {author, author});
    }

    // Also used to read a single value such as a stamp or a flag, which works where the query
    // yields one row.
    qint64 count(const QString &sql) { return integer(sql); }
};

TEST_F(BandOperations, MigrateAttributionRewritesAuthorsAndOwnersOnly)
{
    seedBand(QStringLiteral("local-user"));
    // Migrating a user to itself must leave the data as it is: both songs, the trashed one
    // included, still name the same author.
    awaitTask(operations.migrateAttribution(QStringLiteral("local-user"), QStringLiteral("local-user")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE updated_by = 'local-user'")), 2);

    awaitTask(operations.migrateAttribution(QStringLiteral("local-user"), QStringLiteral("uid-1")));

    // The query does not filter on deleted, so the trashed song must have been rewritten as well.
    for (const QString &table : {QStringLiteral("bands"), QStringLiteral("memberships"), QStringLiteral("songs"),
                                 QStringLiteral("setlists"), QStringLiteral("notes")})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE updated_by = 'local-user'").arg(table)), 0) << table.toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT member_id FROM notes")), QStringLiteral("uid-1"));
    // The stamp is still 1 and the note is still not pending, so a change of author does not pass
    // for an edit that needs uploading.
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM notes")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT pending_sync FROM notes")), 0);
}

TEST_F(BandOperations, CascadeSoftDeleteKeepsTheDeletionLocalAndEarlierTrashAsItWas)
{
    seedBand(QStringLiteral("u"));
    awaitTask(operations.cascadeSoftDelete(QStringLiteral("b1"), QStringLiteral("me")));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE deleted = 0")), 0);
    // The live song takes the time of the deletion, and its pending flag goes from 1 to 0, so the
    // deletion is not queued for upload.
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM songs WHERE id = 'live'")), seconds());
    EXPECT_EQ(count(QStringLiteral("SELECT pending_sync FROM songs WHERE id = 'live'")), 0);
    // Keeping the old stamp means that the song's time in the trash does not start again.
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM songs WHERE id = 'trashed'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM setlists WHERE deleted = 1 AND pending_sync = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM notes WHERE deleted = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bands WHERE deleted = 1 AND updated_by = 'me'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM memberships WHERE deleted = 1")), 1);

    clock.advance(std::chrono::seconds(10));
    awaitTask(operations.cascadeSoftDelete(QStringLiteral("b1"), QStringLiteral("me")));
    // The clock has moved on by 10 seconds, so this is the time of the first cascade; the second
    // one left the band's row alone.
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM bands")), seconds() - 10);
}

TEST_F(BandOperations, RetiringLeavesTheContentLiveAndALaterCascadeKeepsTheFirstTombstone)
{
    seedBand(QStringLiteral("u"));
    awaitTask(operations.retireBandLocally(QStringLiteral("b1"), QStringLiteral("me")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bands WHERE deleted = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM memberships WHERE deleted = 1")), 1);
    // One song and not two, because the other was seeded as trashed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE deleted = 0")), 1);
    // Taken before the clock advances, so it can be compared with the stamps after the cascade.
    const qint64 retiredAt = seconds();

    clock.advance(std::chrono::seconds(10));
    awaitTask(operations.cascadeSoftDelete(QStringLiteral("b1"), QStringLiteral("me")));
    // The cascade reaches the songs even though the band is already deleted. It skips the band and
    // membership rows, whose stamps stay at the time of retirement.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE deleted = 0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM bands")), retiredAt);
    EXPECT_EQ(count(QStringLiteral("SELECT updated_at FROM memberships")), retiredAt);
}

} // namespace
