/*
 * Writes to disk the library that a start-up measurement later opens. writeStartupLibrary connects
 * to the database in the directory that dataDirectoryAt names, inserts the band, settings and
 * songs in one transaction, and returns once the database is closed.
 */
#include "startup_library.h"

#include "data/db/app_database.h"
#include "support/event_loop.h"

DataDirectory dataDirectoryAt(const QString &path)
{
    // The first function answers a map with just this one variable, in place of the process's
    // environment.
    return DataDirectory([path] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), path}}; },
                         [] { return QString(); });
}

void writeStartupLibrary(const QString &path, const Clock &clock)
{
    DataDirectory data = dataDirectoryAt(path);
    std::unique_ptr<AppDatabase> database = AppDatabase::connect(data, clock);
    auto fill = [](DbSession &session) {
        session.write({"bands"}, "INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?)",
                      {"band", "Wedding Set", "LOCAL1", qint64(1'700'000'000), qint64(1'700'000'000), "local-user"});
        // The value must equal the id of the band row above and the band_id of the songs below.
        session.write({"settings"}, "INSERT INTO settings (key, value) VALUES ('activeBandId', 'band')", {});
        // Not a new library: a stored session is this library's own.
        session.write({"settings"}, "UPDATE settings SET value = '0' WHERE key = 'auth.fresh_container_session_purge_pending'", {});
        // The verse is 54 characters, so 20 repeats give 1,080.
        const QString body = QStringLiteral("{title: Song}\n{key: G}\n[G]Some [C]words of a [D]verse\n").repeated(20);
        for (int i = 0; i < 10'000; ++i) {
            session.write({"songs"},
                          "INSERT INTO songs (id, band_id, title, artist, song_key, tempo, tags_json, chordpro_body, "
                          "updated_at, updated_by, pending_sync) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                          {QString::number(i), "band", QStringLiteral("Song %1").arg(i), "Artist", "G", 120,
                           R"(["rock","live"])", body, qint64(1'700'000'000), "local-user"});
        }
    };
    awaitTask(database->transaction(std::move(fill)));
    awaitTask(database->close());
}
