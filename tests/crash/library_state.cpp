/*
 * Finds a library's database and data folder from one path, and reads a library into values that
 * can be compared: table rows as text, and the bytes of the files that rows name. Reading takes
 * two passes, the rows in one database unit and then the files from disk, joined by a list of
 * expected names and sizes.
 */
#include "library_state.h"

#include "data/snapshot/snapshot_tables.h"
#include "support/event_loop.h"
#include "support/sql_value_text.h"

#include <QDir>
#include <QFile>

namespace {

struct FileRow {
    QString file;
    qint64 byteSize = 0;
};

} // namespace

QString LibraryFolder::databaseFile() const
{
    return QDir(path).filePath(QStringLiteral("stagequire.sqlite"));
}

std::function<Task<QString>()> LibraryFolder::directory() const
{
    // Copies the path, so the provider may outlive this LibraryFolder.
    return [folder = path]() -> Task<QString> { co_return folder; };
}

std::unique_ptr<AppDatabase> LibraryFolder::open(const Clock &clock) const
{
    return std::make_unique<AppDatabase>([file = databaseFile()]() -> Task<QString> { co_return file; }, clock);
}

LibraryState readLibraryState(AppDatabase &database, const LibraryFolder &folder)
{
    LibraryState state;
    std::vector<FileRow> fileRows;
    auto read = [&state, &fileRows](DbSession &session) {
        state.integrity = std::get<QString>(session.queryValue(QStringLiteral("PRAGMA integrity_check"))->variant());
        for (const QString &table : snapshotTables::library()) {
            // The reference makes an entry even for a table without rows, so an empty table counts
            // in the comparison.
            QStringList &out = state.rows[table];
            session.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table), {}, [&](const SqlRow &row) {
                QStringList values;
                for (int i = 0; i < row.columnCount(); ++i)
                    values << row.columnName(i) + QLatin1Char('=') + sqlValueText(row.value(i));
                out << values.join(QStringLiteral(", "));
            });
        }
        for (const auto &[table, extension] : {std::pair{QStringLiteral("pdf_charts"), QStringLiteral("pdf")},
                                               std::pair{QStringLiteral("song_art"), QStringLiteral("jpg")}}) {
            session.query(QStringLiteral("SELECT song_id, byte_size FROM %1").arg(table), {}, [&](const SqlRow &row) {
                fileRows.push_back({QStringLiteral("%1/%2.%3").arg(table, row.text(0), extension), row.integer(1)});
            });
        }
    };
    awaitTask(database.run(std::move(read)));
    for (const FileRow &row : fileRows) {
        QFile file(QDir(folder.path).filePath(row.file));
        // A file of the wrong size is kept out of rowFiles, so the state differs from one that
        // holds it whole.
        if (!file.open(QIODevice::ReadOnly) || file.size() != row.byteSize) {
            state.rowsWithoutTheirFile << row.file;
            continue;
        }
        state.rowFiles[row.file] = file.readAll();
    }
    return state;
}

QStringList partialFilesIn(const QString &folder)
{
    // The names begin with a dot, so they are listed only with QDir::Hidden.
    return QDir(folder).entryList({QStringLiteral(".*.partial"), QStringLiteral(".*.partial-journal")}, QDir::Files | QDir::Hidden,
                                  QDir::Name);
}
