/*
 * Owns one SQLite database handle, runs SQL on it and turns SQLite's error codes into SqliteError.
 * run takes its statement from a cache keyed by the SQL text, binds the arguments, hands each row
 * to the callback and leaves the statement reset. runScript goes past the cache and takes no
 * arguments.
 */
#include "data/db/sqlite_connection.h"

#include "data/db/sqlite_error.h"

#include <sqlite3.h>

namespace {

// Leaves the statement ready for its next use whatever happens.
struct StatementReset {
    sqlite3_stmt *statement;
    ~StatementReset()
    {
        // Reset repeats the error of a failed step, which run has already thrown, so its result is
        // dropped.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

} // namespace

SqliteConnection::SqliteConnection(const QString &path)
{
    // Only the database worker uses the connection: SQLite's own locking per call would only cost.
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a handle even when opening fails. It is closed here because the
    // destructor does not run when a constructor throws, and the message is copied before that.
    if (code != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close(m_db);
        throw SqliteError(code, message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Lists read every row of a table: mapping the file spares a copy of each page per read.
    sqlite3_int64 mapSize = 1LL << 30;
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_MMAP_SIZE, &mapSize);
}

SqliteConnection::~SqliteConnection()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

// The message is that of the connection's latest failed call, so call this before using the
// connection again.
void SqliteConnection::fail(int code) const
{
    throw SqliteError(code, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

// Compiles only the first statement of the text. As one SQL text shares one statement, a row
// callback must not run the SQL it is being called from.
sqlite3_stmt *SqliteConnection::prepared(const QString &sql)
{
    if (sqlite3_stmt *cached = m_statements.value(sql))
        return cached;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const int code = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK)
        fail(code);
    m_statements.insert(sql, statement);
    return statement;
}

qint64 SqliteConnection::run(const QString &sql, const SqlArgs &args, const std::function<void(const SqlRow &)> &onRow)
{
    sqlite3_stmt *statement = prepared(sql);
    StatementReset reset{statement};
    // SQLite would read an unbound parameter as NULL; two arguments for three parameters throw
    // here instead.
    if (int(args.size()) != sqlite3_bind_parameter_count(statement))
        throw SqliteError(SQLITE_RANGE, QStringLiteral("%1 arguments for %2 parameters").arg(args.size()).arg(sqlite3_bind_parameter_count(statement)));
    for (int i = 0; i < int(args.size()); ++i) {
        // SQLite numbers parameters from 1.
        const int index = i + 1;
        const int code = std::visit(
            [&](const auto &value) -> int {
                using V = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::nullptr_t>) {
                    return sqlite3_bind_null(statement, index);
                } else if constexpr (std::is_same_v<V, qint64>) {
                    return sqlite3_bind_int64(statement, index, value);
                } else if constexpr (std::is_same_v<V, double>) {
                    return sqlite3_bind_double(statement, index, value);
                } else if constexpr (std::is_same_v<V, QString>) {
                    const QByteArray utf8 = value.toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, since utf8 is
                    // gone before the statement is stepped.
                    return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                } else {
                    return sqlite3_bind_blob64(statement, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT);
                }
            },
            args[std::size_t(i)].variant());
        if (code != SQLITE_OK)
            fail(code);
    }
    const SqlRow row(statement);
    for (;;) {
        const int code = sqlite3_step(statement);
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW)
            fail(code);
        if (onRow)
            onRow(row);
    }
    // The count belongs to the connection's latest INSERT, UPDATE or DELETE, so it has meaning
    // only after one of these.
    return sqlite3_changes64(m_db);
}

void SqliteConnection::runScript(const QString &sql)
{
    char *message = nullptr;
    // Stops at the first failing statement; what earlier ones did stays unless a transaction is
    // rolled back.
    const int code = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(code));
        // SQLite allocated the message, so it is freed here, after the copy and before the throw.
        sqlite3_free(message);
        throw SqliteError(code, text);
    }
}
