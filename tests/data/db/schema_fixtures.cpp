/*
 * Makes libraries of earlier versions by undoing, on a current library, what later versions added.
 * One table of additions drives both the peeling and the column order tests expect after an
 * upgrade, so the two cannot drift apart. A new schema version that adds a table or column needs
 * an entry in it.
 */
#include "schema_fixtures.h"

#include "data/db/sqlite_connection.h"

namespace {

// What each version brought, in upgrade order; a null column means the whole table.
struct Addition {
    int version;
    const char *table;
    const char *column;
};

// Entries of one version stand in the order the upgrade adds them; columnsAddedSince passes that
// order on.
const Addition additions[] = {
    {2, "songs", "spotify_url"},
    {2, "songs", "youtube_url"},
    {2, "local_audio_refs", nullptr},
    {2, "spotify_o_embed_cache", nullptr},
    {3, "settings", nullptr},
    {4, "songs", "autoscroll_seconds"},
    {5, "songs", "pending_sync"},
    {5, "songs", "synced_at"},
    {5, "songs", "sync_base_json"},
    {6, "setlists", "pending_sync"},
    {6, "setlists", "synced_at"},
    {6, "setlists", "sync_base_json"},
    {7, "songs", "audio_url"},
    {8, "notes", "anchor_text"},
    {8, "notes", "anchor_occurrence"},
    {8, "notes", "pending_sync"},
    {8, "notes", "synced_at"},
    {8, "notes", "sync_base_json"},
    {9, "spotify_o_embed_cache", "failed_at"},
    {9, "spotify_o_embed_cache", "failure_attempts"},
    {9, "spotify_o_embed_cache", "retry_at"},
    {9, "spotify_o_embed_cache", "permanent_failure"},
    {13, "pdf_charts", nullptr},
    {14, "songs", "chart_is_pdf"},
    {15, "song_art", nullptr},
    {16, "songs", "chart_updated_at"},
};

} // namespace

bool tableExistsAt(const QString &table, int version)
{
    for (const Addition &addition : additions) {
        if (!addition.column && table == addition.table)
            return version >= addition.version;
    }
    // A table without a whole-table entry has been there since version 1.
    return true;
}

QStringList columnsAddedSince(const QString &table, int version)
{
    QStringList columns;
    // The upgrade creates a missing table complete, so no column of it is added separately.
    if (!tableExistsAt(table, version))
        return columns;
    for (const Addition &addition : additions) {
        if (addition.column && table == addition.table && addition.version > version)
            columns << addition.column;
    }
    return columns;
}

void peelLibraryToVersion(SqliteConnection &connection, int version)
{
    // Has to precede the loop: SQLite refuses to drop a column that an index uses, and this one
    // uses pending_sync.
    if (version < 17)
        connection.runScript("DROP INDEX idx_songs_pending");
    if (version < 8)
        connection.runScript("DROP INDEX idx_notes_song");
    for (const Addition &addition : additions) {
        if (addition.version <= version)
            continue;
        // Columns of a table that goes entirely are skipped. At version 1 the cache table is
        // dropped before its version-9 columns come up, and altering it would then fail.
        if (addition.column && tableExistsAt(addition.table, version))
            connection.runScript(QString("ALTER TABLE %1 DROP COLUMN %2").arg(addition.table, addition.column));
        else if (!addition.column)
            connection.runScript(QString("DROP TABLE %1").arg(addition.table));
    }
    // A table that earlier versions had and the current one does not.
    if (version < 10)
        connection.runScript("CREATE TABLE learn_statuses (song_id TEXT NOT NULL, status TEXT NOT NULL, PRIMARY KEY (song_id))");
    // Below version 3 the table is already gone.
    if (tableExistsAt("settings", version))
        connection.runScript("DELETE FROM settings");
    connection.runScript(QString("PRAGMA user_version = %1").arg(version));
}
