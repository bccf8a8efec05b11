#include "data/db/open_sequence.h"

#include "data/db/db_session.h"
#include "data/db/leave_cascade_repair.h"
#include "data/db/readable_library.h"
#include "data/db/schema_version.h"
#include "data/db/sqlite_error.h"
#include "data/db/tables.h"

namespace {

void createTable(DbSession &session, const TableSchema &table)
{
    session.schema(table.createStatement());
}

void addColumns(DbSession &session, const TableSchema &table, std::initializer_list<const char *> columns)
{
    for (const char *column : columns) {
        session.schema(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                           .arg(table.name, table.column(QString::fromLatin1(column)).definition()));
    }
}

void createLibrary(DbSession &session)
{
    for (const TableSchema *table : tables::all())
        createTable(session, *table);
    session.schema(tables::idxNotesSong().createStatement);
    session.schema(tables::idxSongsPending().createStatement);
}

void upgradeLibrary(DbSession &session, qint64 from)
{
    if (from < 2) {
        addColumns(session, tables::songs(), {"spotify_url", "youtube_url"});
        createTable(session, tables::localAudioRefs());
        createTable(session, tables::spotifyOEmbedCache());
    }
    if (from < 3)
        createTable(session, tables::settings());
    if (from < 4)
        addColumns(session, tables::songs(), {"autoscroll_seconds"});
    if (from < 5) {
        addColumns(session, tables::songs(), {"pending_sync", "synced_at", "sync_base_json"});
        session.write({"songs"}, QStringLiteral("UPDATE songs SET pending_sync = 1"));
    }
    if (from < 6) {
        addColumns(session, tables::setlists(), {"pending_sync", "synced_at", "sync_base_json"});
        session.write({"setlists"}, QStringLiteral("UPDATE setlists SET pending_sync = 1"));
    }
    if (from < 7) {
        try {
            addColumns(session, tables::songs(), {"audio_url"});
        } catch (const SqliteError &error) {
            // Some libraries of this age already carry the column.
            if (!error.message().toLower().contains(QLatin1String("duplicate column name: audio_url")))
                throw;
        }
    }
    if (from < 8) {
        addColumns(session, tables::notes(), {"anchor_text", "anchor_occurrence", "pending_sync", "synced_at", "sync_base_json"});
        session.schema(tables::idxNotesSong().createStatement);
        session.write({"notes"}, QStringLiteral("UPDATE notes SET pending_sync = 1"));
    }
    if (from >= 2 && from <= 8)
        addColumns(session, tables::spotifyOEmbedCache(), {"failed_at", "failure_attempts", "retry_at", "permanent_failure"});
    if (from < 10)
        session.schema(QStringLiteral("DROP TABLE IF EXISTS learn_statuses"));
    if (from <= 11)
        repairLeaveCascadeTombstones(session);
    if (from < 13)
        createTable(session, tables::pdfCharts());
    if (from < 14) {
        addColumns(session, tables::songs(), {"chart_is_pdf"});
        session.write({"songs"}, QStringLiteral("UPDATE songs SET chart_is_pdf = 1, pending_sync = 1 "
                                                "WHERE id IN (SELECT song_id FROM pdf_charts)"));
    }
    if (from < 15)
        createTable(session, tables::songArt());
    if (from < 16)
        addColumns(session, tables::songs(), {"chart_updated_at"});
    if (from < 17)
        session.schema(tables::idxSongsPending().createStatement);
}

constexpr int kCacheKibibytes = 64 * 1024;
// Reads map the file: a first scan of a large library then costs no copy into fresh cache memory.
constexpr qint64 kMappedBytes = qint64(256) * 1024 * 1024;

void insertSettingIfMissing(DbSession &session, const QString &key, const QString &value)
{
    session.write({"settings"}, QStringLiteral("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO NOTHING"),
                  {key, value});
}

} // namespace

void runOpenSequence(DbSession &session, qint64 nowUtcMillis)
{
    // A damaged library fails here, untouched: nothing upgrades, stamps or sweeps beside it.
    requireReadableLibrary(session);
    // A sync of a whole library rewrites every row in one transaction: a cache that holds its
    // pages lets the commit write each once, where SQLite's 2 MiB default spills pages part-way,
    // syncs the journal for every spill and reads again the pages it let go. The journal and its
    // syncs are as before.
    session.schema(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKibibytes));
    session.schema(QStringLiteral("PRAGMA mmap_size = %1").arg(kMappedBytes));
    session.transaction([&] {
        const qint64 stored =
            session.select(QStringLiteral("PRAGMA user_version"), {}, [](const SqlRow &row) { return row.integer(0); }).at(0);
        const bool created = stored == 0;
        if (created)
            createLibrary(session);
        else if (stored < currentSchemaVersion)
            upgradeLibrary(session, stored);

        insertSettingIfMissing(session, QStringLiteral("sync.cloud_trash_cutoff"),
                               created ? QStringLiteral("0") : QString::number(nowUtcMillis));
        if (created)
            insertSettingIfMissing(session, QStringLiteral("auth.fresh_container_session_purge_pending"), QStringLiteral("1"));

        // A newer build's version stays, so that build never re-runs its own steps.
        if (stored < currentSchemaVersion)
            session.schema(QStringLiteral("PRAGMA user_version = %1").arg(currentSchemaVersion));
    });
}
