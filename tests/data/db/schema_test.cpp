/*
 * Pins down the schema of a newly created library: tables, column order, indexes, starting
 * settings, and how its defaults and checks behave. The structure is read back from SQLite through
 * inspectLibrary and compared with lists written out here, so a change to the schema has to be
 * repeated in this test. Another test writes rows directly to see the constraints at work.
 */
#include "data/db/sqlite_connection.h"
#include "data/db/sqlite_error.h"
#include "data/db/tables.h"
#include "fakes/virtual_clock.h"
#include "library_files.h"
#include "library_shape.h"
#include "support/event_loop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class NewLibrary : public ::testing::Test {
protected:
    // Each test gets a new library in a directory of its own. The clock is left at its starting
    // time.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("stagequire.sqlite");
        createNewLibrary(path, clock);
    }

    QTemporaryDir dir;
    QString path;
    VirtualClock clock;
};

// Reduces columns to their names in table order, so a failed comparison prints a short list.
QStringList columnNames(const std::vector<ColumnShape> &columns)
{
    QStringList names;
    for (const ColumnShape &column : columns)
        names << column.name;
    return names;
}

} // namespace

TEST_F(NewLibrary, HasTheTenTablesWithTheirColumnsInOrder)
{
    SqliteConnection connection(path);
    const LibraryShape shape = inspectLibrary(connection);

    const std::map<QString, QStringList> expected = {
        {"bands", {"id", "name", "band_code", "created_at", "updated_at", "updated_by", "deleted"}},
        {"memberships", {"id", "band_id", "user_id", "display_name", "role", "updated_at", "updated_by", "deleted"}},
        {"songs", {"id", "band_id", "title", "artist", "song_key", "tempo", "tags_json", "duration_seconds",
                   "autoscroll_seconds", "chordpro_body", "spotify_url", "audio_url", "youtube_url", "updated_at",
                   "updated_by", "chart_updated_at", "deleted", "pending_sync", "synced_at", "sync_base_json", "chart_is_pdf"}},
        {"setlists", {"id", "band_id", "name", "entries_json", "updated_at", "updated_by", "deleted", "pending_sync",
                      "synced_at", "sync_base_json"}},
        {"notes", {"id", "band_id", "song_id", "member_id", "visibility", "line_anchor", "anchor_text", "anchor_occurrence",
                   "body", "updated_at", "updated_by", "deleted", "pending_sync", "synced_at", "sync_base_json"}},
        {"local_audio_refs", {"song_id", "file_path", "file_name", "updated_at"}},
        {"pdf_charts", {"song_id", "file_name", "byte_size", "updated_at"}},
        {"song_art", {"song_id", "file_name", "byte_size", "updated_at"}},
        {"spotify_o_embed_cache", {"url", "title", "thumbnail_url", "provider_name", "fetched_at", "failed_at",
                                   "failure_attempts", "retry_at", "permanent_failure"}},
        {"settings", {"key", "value"}},
    };
    // Must be equal before the loop, which looks up the expected names and would not notice an
    // extra table.
    ASSERT_EQ(shape.tables.size(), expected.size());
    for (const auto &[table, columns] : expected) {
        ASSERT_TRUE(shape.tables.count(table)) << table.toStdString();
        EXPECT_EQ(columnNames(shape.tables.at(table)), columns) << table.toStdString();
    }

    // Compared as SQL text, so even a change of spacing in the statement counts as a difference.
    EXPECT_EQ(shape.indexes,
              (std::map<QString, QString>{{"idx_notes_song", "CREATE INDEX idx_notes_song ON notes (song_id)"},
                                          {"idx_songs_pending",
                                           "CREATE INDEX idx_songs_pending ON songs (band_id, pending_sync, updated_at, id) WHERE pending_sync = 1"}}));
    EXPECT_EQ(shape.userVersion, 17);
    // A new library starts with the purge flag set; the upgrade tests expect existing libraries
    // not to receive it.
    EXPECT_EQ(shape.settings, (std::map<QString, QString>{{"sync.cloud_trash_cutoff", "0"},
                                                           {"auth.fresh_container_session_purge_pending", "1"}}));
}

TEST_F(NewLibrary, ColumnsCarryTheirTypesNullsDefaultsAndChecks)
{
    SqliteConnection connection(path);
    const LibraryShape shape = inspectLibrary(connection);
    // Returns a copy of the named column. An unknown column records a failure and gives an empty
    // shape, so the comparisons after it fail too but the test goes on; an unknown table makes at
    // throw.
    const auto column = [&](const char *table, const char *name) {
        for (const ColumnShape &c : shape.tables.at(table)) {
            if (c.name == name)
                return c;
        }
        ADD_FAILURE() << table << "." << name;
        return ColumnShape{};
    };

    // The whole clause is compared, which covers type, NOT NULL, default and check in one go.
    EXPECT_EQ(column("songs", "deleted").definition, R"(deleted INTEGER NOT NULL DEFAULT 0 CHECK ("deleted" IN (0, 1)))");
    EXPECT_EQ(column("songs", "tags_json").defaultValue, "'[]'");
    EXPECT_EQ(column("songs", "chordpro_body").defaultValue, "''");
    EXPECT_EQ(column("songs", "song_key").definition, "song_key TEXT NULL");
    EXPECT_FALSE(column("songs", "tempo").notNull);
    EXPECT_EQ(column("songs", "tempo").type, "INTEGER");
    EXPECT_TRUE(column("songs", "id").primaryKey);
    EXPECT_TRUE(column("settings", "key").primaryKey);
    EXPECT_EQ(column("notes", "anchor_occurrence").definition, "anchor_occurrence INTEGER NOT NULL DEFAULT 0");
    EXPECT_EQ(column("spotify_o_embed_cache", "permanent_failure").definition,
              R"(permanent_failure INTEGER NOT NULL DEFAULT 0 CHECK ("permanent_failure" IN (0, 1)))");

    // The ten are deleted in five tables, pending_sync in three, chart_is_pdf and
    // permanent_failure. A boolean column added without a check leaves the count unchanged, so it
    // needs an expectation of its own.
    int checks = 0;
    for (const auto &[table, columns] : shape.tables) {
        for (const ColumnShape &c : columns)
            checks += c.definition.contains("CHECK");
    }
    EXPECT_EQ(checks, 10); // the ten boolean columns, nothing else
}

TEST_F(NewLibrary, RequiredColumnsAloneGiveTheDefaultsAndChecksRejectOtherValues)
{
    SqliteConnection connection(path);
    // Names just the columns that are NOT NULL without a default; leaving out one of them would
    // make the insert fail.
    connection.run("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?)",
                   {"s1", "b1", "T", "A", 1, "u"});
    connection.run("SELECT tags_json, chordpro_body, deleted, pending_sync, chart_is_pdf, song_key, tempo FROM songs", {},
                   [](const SqlRow &row) {
                       // An empty list and an empty text are stored as such, while song_key and
                       // tempo are truly NULL.
                       EXPECT_EQ(row.text(0), "[]");
                       EXPECT_EQ(row.text(1), "");
                       EXPECT_EQ(row.integer(2), 0);
                       EXPECT_EQ(row.integer(3), 0);
                       EXPECT_EQ(row.integer(4), 0);
                       EXPECT_TRUE(row.isNull(5));
                       EXPECT_TRUE(row.isNull(6));
                   });
    connection.run("INSERT INTO notes (id, band_id, song_id, member_id, visibility, body, updated_at, updated_by) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {"n1", "b1", "s1", "m", "band", "hi", 1, "m"});
    connection.run("SELECT anchor_occurrence FROM notes", {}, [](const SqlRow &row) { EXPECT_EQ(row.integer(0), 0); });

    // SQLite evaluates a check for rows that are written, so these updates need the song and note
    // inserted above. The values 2 and -1 lie on either side of the permitted 0 and 1.
    EXPECT_THROW(connection.run("UPDATE songs SET deleted = 2", {}), SqliteError);
    EXPECT_THROW(connection.run("UPDATE songs SET chart_is_pdf = 2", {}), SqliteError);
    EXPECT_THROW(connection.run("UPDATE notes SET pending_sync = -1", {}), SqliteError);
    // The index already exists in a new library, and its statement does not tolerate being run a
    // second time.
    EXPECT_THROW(connection.runScript(tables::idxNotesSong().createStatement), SqliteError);
}
