/*
 * Takes library files back to earlier schema versions, opens them through the application database
 * and checks what the upgrade made of them. A test usually peels a newly created library with
 * peelTo, adds rows or oddities with fill, lets openOnce run the upgrade, then reads the result
 * through shape or a plain connection. Peeling, filling and reading use SqliteConnection directly,
 * which leaves the version as it is; the upgrade comes with the database from databaseAt. The
 * helpers share one path, and each is done with its connection before the next one opens the file.
 */
#include "data/db/sqlite_connection.h"
#include "data/db/sqlite_error.h"
#include "fakes/virtual_clock.h"
#include "library_files.h"
#include "library_shape.h"
#include "schema_fixtures.h"
#include "support/event_loop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The last three digits are not zero, so a stamp rounded to whole seconds would not match.
constexpr qint64 upgradeTime = 1'750'000'000'123;

class LibraryUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a usable directory.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("stagequire.sqlite");
        // Set before any open, because the tests expect a missing cutoff to be filled in with
        // exactly this time.
        clock.setNow(upgradeTime);
        createNewLibrary(path, clock);
    }

    // The library at path, peeled back to an earlier version.
    void peelTo(int version)
    {
        SqliteConnection connection(path);
        peelLibraryToVersion(connection, version);
    }

    // Runs one statement on the file without upgrading it, so a test can write to a peeled library
    // in the columns that version had.
    void fill(const QString &sql, const SqlArgs &args = {})
    {
        SqliteConnection connection(path);
        connection.run(sql, args);
    }

    // The empty task is enough to bring about the open and its upgrade, and awaiting it passes on
    // a failure. Closing is awaited too, so that a later read does not meet a database still at
    // work on the file.
    void openOnce()
    {
        auto database = databaseAt(path, clock);
        awaitTask(database->run([](DbSession &) {}));
        awaitTask(database->close());
    }

    LibraryShape shape()
    {
        SqliteConnection connection(path);
        return inspectLibrary(connection);
    }

    QTemporaryDir dir;
    QString path;
    VirtualClock clock;
};

// Uses a directory and clock of its own, so nothing a test did to its library can leak into the
// reference. The shape is returned by value and outlives the temporary file.
LibraryShape newLibraryShape()
{
    QTemporaryDir dir;
    VirtualClock clock;
    const QString path = dir.filePath("new.sqlite");
    createNewLibrary(path, clock);
    SqliteConnection connection(path);
    return inspectLibrary(connection);
}

// The new library's columns of a table as an upgraded library of that version holds them:
// the columns it had, in declared order, then the ones the upgrade added, in its order.
std::vector<ColumnShape> expectedUpgradedColumns(const QString &table, const std::vector<ColumnShape> &fresh, int version)
{
    // Empty when the table did not exist at that version: the upgrade then creates it whole, and
    // the new library's order holds.
    const QStringList added = columnsAddedSince(table, version);
    std::vector<ColumnShape> columns;
    for (const ColumnShape &column : fresh) {
        if (!added.contains(column.name))
            columns.push_back(column);
    }
    // ALTER TABLE appends, so added columns end up last whatever their declared place. From
    // version 15, songs gains chart_updated_at: a new library has it right after updated_by, an
    // upgraded one after chart_is_pdf.
    for (const QString &name : added) {
        for (const ColumnShape &column : fresh) {
            if (column.name == name)
                columns.push_back(column);
        }
    }
    return columns;
}

} // namespace

TEST_F(LibraryUpgrade, EveryEarlierVersionReachesTheNewSchema)
{
    const LibraryShape fresh = newLibraryShape();
    // Version 17 is the current one, so 16 is the last that has anything to upgrade.
    for (int version = 1; version <= 16; ++version) {
        SCOPED_TRACE(version);
        // A separate file per version, since the file of the round before is already upgraded. The
        // helpers read the path member, so setting it here redirects them too.
        path = dir.filePath(QString("v%1.sqlite").arg(version));
        createNewLibrary(path, clock);
        peelTo(version);
        // Makes sure the peeling took hold; otherwise the open would have nothing to do and the
        // checks below would prove nothing.
        ASSERT_EQ(shape().userVersion, version);
        openOnce();

        const LibraryShape upgraded = shape();
        EXPECT_EQ(upgraded.userVersion, 17);
        EXPECT_EQ(upgraded.indexes, fresh.indexes);
        // Equal sizes, together with the lookup of each new table's name below, mean that neither
        // side has a table the other lacks.
        ASSERT_EQ(upgraded.tables.size(), fresh.tables.size());
        for (const auto &[table, columns] : fresh.tables) {
            ASSERT_TRUE(upgraded.tables.count(table)) << table.toStdString();
            EXPECT_EQ(upgraded.tables.at(table), expectedUpgradedColumns(table, columns, version)) << table.toStdString();
        }
        // An existing library gets the cutoff of its first open, and no sign-in purge.
        EXPECT_EQ(upgraded.settings, (std::map<QString, QString>{{"sync.cloud_trash_cutoff", QString::number(upgradeTime)}}));
    }
}

// The library is already at version 17, so what the open writes comes from the stamps and not from
// an upgrade step. A cutoff that is present survives; one that is missing is written again.
TEST_F(LibraryUpgrade, CurrentLibraryRunsOnlyTheStampsAndKeepsTheirValues)
{
    fill("UPDATE settings SET value = '42' WHERE key = 'sync.cloud_trash_cutoff'");
    openOnce();
    EXPECT_EQ(shape().settings.at("sync.cloud_trash_cutoff"), "42");

    // Also removes the purge flag a new library starts with. It must not come back, or an existing
    // user's session would be treated like that of a new container.
    fill("DELETE FROM settings");
    openOnce();
    const LibraryShape reopened = shape();
    EXPECT_EQ(reopened.settings, (std::map<QString, QString>{{"sync.cloud_trash_cutoff", QString::number(upgradeTime)}}));
    EXPECT_EQ(reopened.userVersion, 17);
}

TEST_F(LibraryUpgrade, NewerVersionRunsNoStepAndKeepsItsVersion)
{
    fill("DELETE FROM settings");
    // A newer build's library that went without this build's last index stays without it.
    fill("DROP INDEX idx_songs_pending");
    // Set last, so the changes above are already in place when the file first claims to be newer.
    fill("PRAGMA user_version = 18");
    openOnce();
    const LibraryShape opened = shape();
    EXPECT_EQ(opened.userVersion, 18);
    EXPECT_EQ(opened.indexes.count("idx_songs_pending"), 0u);
    EXPECT_EQ(opened.settings, (std::map<QString, QString>{{"sync.cloud_trash_cutoff", QString::number(upgradeTime)}}));
    // The tables were not peeled, so they still have the column order of a new library.
    EXPECT_EQ(opened.tables, newLibraryShape().tables);
}

TEST_F(LibraryUpgrade, FailedStepLeavesTheOldVersionIntactAndIsFinal)
{
    peelTo(12);
    // A column the version-14 step adds is already there with another definition: that
    // step fails after the version-13 step of this open created its table.
    fill("ALTER TABLE songs ADD COLUMN chart_is_pdf INTEGER");
    // Gives the settings a known row, so that the comparison at the end would notice a cutoff
    // stamped by the failed open.
    fill("INSERT INTO settings (key, value) VALUES ('x', 'y')");
    const LibraryShape before = shape();

    // Both runs use this one object, because the failure is kept by the open database and not by
    // the file.
    auto database = databaseAt(path, clock);
    EXPECT_THROW(awaitTask(database->run([](DbSession &) {})), SqliteError);
    try {
        // The second task meets the failure of the first open again, with SQLite's message about
        // the duplicate column.
        awaitTask(database->run([](DbSession &) {}));
        ADD_FAILURE() << "a failed open must stay failed";
    } catch (const SqliteError &error) {
        EXPECT_TRUE(error.message().contains("duplicate column name")) << error.message().toStdString();
    }
    awaitTask(database->close());

    const LibraryShape after = shape();
    EXPECT_EQ(after.userVersion, 12);
    // The version-13 step had succeeded, yet its table is gone: the steps of one open are undone
    // together.
    EXPECT_FALSE(after.tables.count("pdf_charts"));
    EXPECT_EQ(after.tables, before.tables);
    EXPECT_EQ(after.settings, before.settings);
}

// Peeling to 6 removes audio_url, which version 7 brings, and the statement puts it back. Unlike
// chart_is_pdf in the test above, this column being there already must not stop the upgrade.
TEST_F(LibraryUpgrade, VersionSixWithAnAudioColumnUpgrades)
{
    peelTo(6);
    fill("ALTER TABLE songs ADD COLUMN audio_url TEXT NULL");
    openOnce();
    EXPECT_EQ(shape().userVersion, 17);
}

// Version 4 precedes the pending_sync columns of all three tables (5 for songs, 6 for setlists, 8
// for notes), so the rows say nothing about syncing and the upgrade has to mark them pending.
TEST_F(LibraryUpgrade, ContentBecomesPendingAndStoredPdfSongsAreMarked)
{
    peelTo(4);
    fill("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by) VALUES ('s1', 'b', 'T', 'A', 1, 'u')");
    fill("INSERT INTO setlists (id, band_id, name, updated_at, updated_by) VALUES ('l1', 'b', 'N', 1, 'u')");
    fill("INSERT INTO notes (id, band_id, song_id, member_id, visibility, body, updated_at, updated_by) "
         "VALUES ('n1', 'b', 's1', 'm', 'band', 'x', 1, 'm')");
    openOnce();
    SqliteConnection connection(path);
    for (const char *table : {"songs", "setlists", "notes"}) {
        connection.run(QString("SELECT pending_sync FROM %1").arg(table), {},
                       [&](const SqlRow &row) { EXPECT_EQ(row.integer(0), 1) << table; });
    }
    // Version 4 has no pdf_charts either, so this song cannot have a stored PDF and keeps 0 and
    // NULL.
    connection.run("SELECT chart_is_pdf, chart_updated_at FROM songs", {}, [](const SqlRow &row) {
        EXPECT_EQ(row.integer(0), 0);
        EXPECT_TRUE(row.isNull(1));
    });
}

// At version 13 the PDFs have their table but songs have no chart_is_pdf yet. The upgrade derives
// the mark from the pdf_charts row and also makes that song pending; the other song, alike but for
// its id, stays as it was.
TEST_F(LibraryUpgrade, VersionThirteenMarksSongsWithAStoredPdf)
{
    peelTo(13);
    fill("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by) VALUES ('pdf', 'b', 'T', 'A', 1, 'u')");
    fill("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by) VALUES ('text', 'b', 'T', 'A', 1, 'u')");
    fill("INSERT INTO pdf_charts (song_id, file_name, byte_size, updated_at) VALUES ('pdf', 'a.pdf', 10, 1)");
    openOnce();
    SqliteConnection connection(path);
    std::map<QString, std::pair<qint64, qint64>> flags;
    connection.run("SELECT id, chart_is_pdf, pending_sync FROM songs", {},
                   [&](const SqlRow &row) { flags[row.text(0)] = {row.integer(1), row.integer(2)}; });
    EXPECT_EQ(flags["pdf"], std::make_pair(qint64(1), qint64(1)));
    EXPECT_EQ(flags["text"], std::make_pair(qint64(0), qint64(0)));
}

// Leaving a band used to delete its content along with it. The step from version 11 restores a
// song or setlist that is pending, carries the same time and author as the band's deletion, and
// whose sync base does not say it was deleted. A note comes back when its deletion was stamped by
// someone other than its member.
TEST_F(LibraryUpgrade, LeaveCascadeRepairTakesBackUnagreedTombstones)
{
    struct Row {
        const char *table;
        const char *id;
        qint64 updatedAt;
        const char *updatedBy;
        const char *memberId; // notes only
        int pending;
        const char *syncBase; // nullptr: none
        // expected after the upgrade
        int deleted;
        qint64 expectedUpdatedAt;
        const char *expectedUpdatedBy;
        int expectedPending;
    };
    // The "stamped" row has a usable base, so it takes back that stamp and is no longer pending;
    // 400999 milliseconds become 400 seconds. With no base, broken JSON or a time that is not a
    // number, the row is restored but keeps its stamp and stays pending.
    const Row rows[] = {
        {"songs", "no-base", 500, "leader", nullptr, 1, nullptr, 0, 500, "leader", 1},
        {"songs", "agreed", 500, "leader", nullptr, 1, R"({"deleted":true})", 1, 500, "leader", 1},
        {"songs", "stamped", 500, "leader", nullptr, 1, R"({"deleted":false,"updatedAt":400999,"updatedBy":"ann"})", 0, 400, "ann", 0},
        {"songs", "bad-json", 500, "leader", nullptr, 1, "{not json", 0, 500, "leader", 1},
        {"songs", "later", 501, "leader", nullptr, 1, nullptr, 1, 501, "leader", 1},
        {"songs", "not-pending", 500, "leader", nullptr, 0, nullptr, 1, 500, "leader", 0},
        {"setlists", "list", 500, "leader", nullptr, 1, R"({"updatedAt":"x","updatedBy":"ann"})", 0, 500, "leader", 1},
        {"notes", "other-member", 500, "leader", "bob", 0, nullptr, 0, 500, "leader", 0},
        {"notes", "own-note", 500, "leader", "leader", 0, nullptr, 1, 500, "leader", 0},
    };

    peelTo(11);
    // Time 500 and author "leader" are what the rows below are matched against; the "later" row
    // misses by one second.
    fill("INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by, deleted) "
         "VALUES ('b', 'Band', 'LOCAL1', 1, 500, 'leader', 1)");
    for (const Row &row : rows) {
        // As a QString the name is compared by its text; comparing the char pointers would compare
        // addresses.
        const QString table = row.table;
        if (table == "songs") {
            fill("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by, deleted, pending_sync, sync_base_json) "
                 "VALUES (?, 'b', 'T', 'A', ?, ?, 1, ?, ?)",
                 {row.id, row.updatedAt, row.updatedBy, row.pending, row.syncBase ? SqlValue(row.syncBase) : SqlValue()});
        } else if (table == "setlists") {
            fill("INSERT INTO setlists (id, band_id, name, updated_at, updated_by, deleted, pending_sync, sync_base_json) "
                 "VALUES (?, 'b', 'N', ?, ?, 1, ?, ?)",
                 {row.id, row.updatedAt, row.updatedBy, row.pending, row.syncBase ? SqlValue(row.syncBase) : SqlValue()});
        } else {
            fill("INSERT INTO notes (id, band_id, song_id, member_id, visibility, body, updated_at, updated_by, deleted, "
                 "pending_sync, sync_base_json) VALUES (?, 'b', 's', ?, 'band', 'x', ?, ?, 1, ?, ?)",
                 {row.id, row.memberId, row.updatedAt, row.updatedBy, row.pending, row.syncBase ? SqlValue(row.syncBase) : SqlValue()});
        }
    }
    openOnce();

    SqliteConnection connection(path);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        // The expectations sit in the row callback and would pass unseen if the query found
        // nothing, so the rows are counted.
        int seen = 0;
        connection.run(QString("SELECT deleted, updated_at, updated_by, pending_sync FROM %1 WHERE id = ?").arg(row.table), {row.id},
                       [&](const SqlRow &r) {
                           ++seen;
                           EXPECT_EQ(r.integer(0), row.deleted);
                           EXPECT_EQ(r.integer(1), row.expectedUpdatedAt);
                           EXPECT_EQ(r.text(2), row.expectedUpdatedBy);
                           EXPECT_EQ(r.integer(3), row.expectedPending);
                       });
        EXPECT_EQ(seen, 1);
    }
}

// This song matches the "no-base" row above, which version 11 restores. From 12 on the repair is
// already past, so the deletion stands.
TEST_F(LibraryUpgrade, VersionTwelveNeverRunsTheRepair)
{
    peelTo(12);
    fill("INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by, deleted) "
         "VALUES ('b', 'Band', 'LOCAL1', 1, 500, 'leader', 1)");
    fill("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by, deleted, pending_sync) "
         "VALUES ('s', 'b', 'T', 'A', 500, 'leader', 1, 1)");
    openOnce();
    SqliteConnection connection(path);
    connection.run("SELECT deleted FROM songs", {}, [](const SqlRow &row) { EXPECT_EQ(row.integer(0), 1); });
}

// The cache table arrives with version 2 and gains four columns at version 9. Coming from version
// 1, it must end up with its five original columns and those four, without the later step failing
// on columns already there.
TEST_F(LibraryUpgrade, VersionOneDropsOldTablesAndCreatesTheCacheComplete)
{
    peelTo(1);
    ASSERT_TRUE(shape().tables.count("learn_statuses"));
    openOnce();
    const LibraryShape upgraded = shape();
    EXPECT_FALSE(upgraded.tables.count("learn_statuses"));
    EXPECT_EQ(upgraded.tables.at("spotify_o_embed_cache").size(), 9u);
}
