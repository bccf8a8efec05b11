/*
 * Builds a real library file in a temporary folder and puts a snapshot service over it, with file
 * paths, clock and stage probe under the test's control. The live library is reached through tasks
 * on the shared database, which the helpers wait for, so tests read as plain sequential code.
 * Snapshot files are opened over separate short-lived connections instead. Call seed() before
 * relying on any rows, since the constructor adds none.
 */
#include "snapshot_fixture.h"

#include "data/db/sqlite_connection.h"
#include "support/sql_value_text.h"

#include <QDirIterator>
#include <QFile>

namespace {

// Returns void because ASSERT_TRUE needs that; a failed open ends this function but not its
// caller. The file is flushed and closed on return, before a backup can read it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

SnapshotFixture::SnapshotFixture()
{
    // SQLite creates a missing database file but not its folder, so the folder has to come first.
    QDir().mkpath(dataDir);
    database = databaseAt(libraryPath, clock);
    const QString dir = dataDir;
    const QString library = libraryPath;
    service = std::make_unique<LibrarySnapshotService>(
        *database, clock, [dir]() -> Task<QString> { co_return dir; }, [library]() -> Task<QString> { co_return library; },
        [this](const QString &stage) {
            // Checked at each call, so a test can set or swap the probe after construction.
            // Whatever it throws passes into the service, which is how a stage is made to fail.
            if (probe)
                probe(stage);
        });
}

SnapshotFixture::~SnapshotFixture()
{
    // Waits for the close while the other members still exist. They are destroyed in reverse order
    // afterwards, so the temporary folder goes after the database that lives in it.
    awaitTask(database->close());
}

// Named by song id, not by the row's file_name: the chart recorded as first.pdf for s1 is stored
// as pdf_charts/s1.pdf.
QString SnapshotFixture::pdfFile(const QString &songId) const
{
    return QDir(dataDir).filePath(QStringLiteral("pdf_charts/%1.pdf").arg(songId));
}

QString SnapshotFixture::artFile(const QString &songId) const
{
    return QDir(dataDir).filePath(QStringLiteral("song_art/%1.jpg").arg(songId));
}

void SnapshotFixture::exec(const QString &sql, const SqlArgs &args)
{
    // The statement and its arguments are copied into the closure, so the task doesn't depend on
    // the caller's references.
    awaitTask(database->run([sql, args](DbSession &session) { session.query(sql, args, {}); }));
}

// The query must yield an integer; std::get throws std::bad_variant_access for a value of another
// type.
qint64 SnapshotFixture::count(const QString &sql, const SqlArgs &args)
{
    return awaitTask(database->run([sql, args](DbSession &session) { return std::get<qint64>(session.queryValue(sql, args)->variant()); }));
}

// One band with two songs that differ on purpose: s1 has a chart, an audio reference and a sync
// base, while s2 has art and a NULL sync base.
void SnapshotFixture::seed()
{
    exec(QStringLiteral("INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by) VALUES "
                        "('b1', 'The Band', 'ABC123', 1, 1, 'u1')"));
    exec(QStringLiteral("INSERT INTO memberships (id, band_id, user_id, display_name, role, updated_at, updated_by) VALUES "
                        "('m1', 'b1', 'u1', 'Ann', 'leader', 1, 'u1')"));
    exec(QStringLiteral("INSERT INTO songs (id, band_id, title, artist, tags_json, updated_at, updated_by, sync_base_json) VALUES "
                        "('s1', 'b1', 'First', 'A', '[\"Rock\"]', 1, 'u1', '{\"title\":\"First\"}'), "
                        "('s2', 'b1', 'Second', 'B', '[]', 1, 'u1', NULL)"));
    exec(QStringLiteral("INSERT INTO setlists (id, band_id, name, entries_json, updated_at, updated_by) VALUES "
                        "('l1', 'b1', 'Friday', '[{\"songId\":\"s1\",\"order\":0}]', 1, 'u1')"));
    exec(QStringLiteral("INSERT INTO notes (id, band_id, song_id, member_id, visibility, body, updated_at, updated_by) VALUES "
                        "('n1', 'b1', 's1', 'u1', 'band', 'Slow down', 1, 'u1')"));
    exec(QStringLiteral("INSERT INTO local_audio_refs (song_id, file_path, file_name, updated_at) VALUES ('s1', '/music/a.mp3', 'a.mp3', 1)"));
    exec(QStringLiteral("INSERT INTO pdf_charts (song_id, file_name, byte_size, updated_at) VALUES ('s1', 'first.pdf', 9, 1)"));
    exec(QStringLiteral("INSERT INTO song_art (song_id, file_name, byte_size, updated_at) VALUES ('s2', 'cover.jpg', 8, 1)"));
    // OR REPLACE lets the seeded values win if a key is already present, where a plain INSERT
    // would hit the key constraint.
    exec(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES ('theme', 'dark'), ('cloud_backup_device_id', 'device-A')"));
    // The contents match the byte_size columns above: eight characters and a newline make 9, and
    // two marker bytes, "jpeg" and two more make 8. Change them together.
    writeFile(pdfFile(QStringLiteral("s1")), "%PDF-1.4\n");
    writeFile(artFile(QStringLiteral("s2")), "\xFF\xD8jpeg\xFF\xD9");
}

// Turns each row into name=value pairs joined by commas, so two dumps can be compared with ==.
// Ordering by the first column keeps the result independent of storage order.
std::map<QString, QStringList> SnapshotFixture::dump()
{
    return awaitTask(database->run([](DbSession &session) {
        std::map<QString, QStringList> rows;
        for (const QString &table : snapshotTables::library()) {
            // Creates the entry before the query runs, so an empty table appears with an empty
            // list.
            QStringList &out = rows[table];
            session.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table), {}, [&](const SqlRow &row) {
                QStringList values;
                for (int i = 0; i < row.columnCount(); ++i)
                    values << row.columnName(i) + QLatin1Char('=') + sqlValueText(row.value(i));
                out << values.join(QStringLiteral(", "));
            });
        }
        return rows;
    }));
}

std::map<QString, QByteArray> SnapshotFixture::files()
{
    std::map<QString, QByteArray> out;
    for (const QString &folder : {QStringLiteral("pdf_charts"), QStringLiteral("song_art")}) {
        QDirIterator it(QDir(dataDir).filePath(folder), QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            // Keys look like pdf_charts/s1.pdf, relative to the data folder. A folder that doesn't
            // exist adds nothing.
            out[folder + QLatin1Char('/') + it.fileName()] = file.readAll();
        }
    }
    return out;
}

// SQLite answers with the single row "ok" when it finds no problem, and with a description
// otherwise.
QString SnapshotFixture::integrity()
{
    return awaitTask(database->run(
        [](DbSession &session) { return std::get<QString>(session.queryValue(QStringLiteral("PRAGMA integrity_check"))->variant()); }));
}

void SnapshotFixture::editFile(const QString &file, const QString &sql)
{
    SqliteConnection connection(file);
    connection.runScript(sql);
}

QStringList SnapshotFixture::tablesOf(const QString &file)
{
    SqliteConnection connection(file);
    QStringList names;
    connection.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), {},
                   [&](const SqlRow &row) { names << row.text(0); });
    return names;
}

// Meant for queries with one integer result, such as COUNT(*): with several rows the last one
// wins, and with none the result is 0.
qint64 SnapshotFixture::countIn(const QString &file, const QString &sql)
{
    SqliteConnection connection(file);
    qint64 value = 0;
    connection.run(sql, {}, [&](const SqlRow &row) { value = row.integer(0); });
    return value;
}
