/*
 * Opens a SQLite file read-only on a private connection, checks its integrity and lists its
 * tables. The connection lives only for the one call, and every SQLite failure in it leaves as a
 * SqliteError, while damage that the check reports becomes a StateError.
 */
#include "data/snapshot/snapshot_inspection.h"

#include "common/errors.h"
#include "data/db/sqlite_error.h"

#include <sqlite3.h>

namespace {

class ReadOnlyConnection {
public:
    explicit ReadOnlyConnection(const QString &path)
    {
        const int code = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        check(code);
        sqlite3_extended_result_codes(m_db, 1);
        // Both settings come before the first statement, because SQLite reads the file's schema
        // only when a statement needs it.
        check(sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr));
        check(sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr));
    }
    ~ReadOnlyConnection() { sqlite3_close(m_db); }
    ReadOnlyConnection(const ReadOnlyConnection &) = delete;
    ReadOnlyConnection &operator=(const ReadOnlyConnection &) = delete;

    QStringList column(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        check(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr));
        QStringList values;
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        // Finalized before the check below can throw, since sqlite3_close refuses to close a
        // connection that still has a statement open.
        sqlite3_finalize(statement);
        if (code != SQLITE_DONE)
            check(code);
        return values;
    }

private:
    void check(int code)
    {
        // The handle is null when SQLite couldn't allocate it, and then only the code can supply a
        // message.
        if (code != SQLITE_OK)
            throw SqliteError(code, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code)));
    }

    sqlite3 *m_db = nullptr;
};

} // namespace

QStringList inspectSnapshotFile(const QString &path)
{
    ReadOnlyConnection connection(path);
    const QStringList integrity = connection.column("PRAGMA integrity_check");
    // A sound file gives exactly one row, "ok"; otherwise each row describes a problem, and they
    // are joined into the message.
    if (integrity != QStringList{QStringLiteral("ok")})
        throw StateError(QStringLiteral("The backup file is damaged: ") + integrity.join(QStringLiteral("; ")));
    return connection.column("SELECT name FROM sqlite_master WHERE type = 'table'");
}
