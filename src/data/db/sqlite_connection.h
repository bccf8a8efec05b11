#pragma once

#include "data/db/sql_row.h"
#include "data/db/sql_value.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection, used from the database worker only. Prepared statements are
// kept per SQL text; every value is bound, never spliced into the text.
class SqliteConnection {
public:
    // Opens (creating if needed) the file read-write; ":memory:" gives a private in-memory library.
    explicit SqliteConnection(const QString &path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Runs one statement and hands each result row to onRow; returns the rows changed.
    qint64 run(const QString &sql, const SqlArgs &args, const std::function<void(const SqlRow &)> &onRow = {});

    // Runs SQL text without arguments, possibly several statements.
    void runScript(const QString &sql);

private:
    sqlite3_stmt *prepared(const QString &sql);
    [[noreturn]] void fail(int code) const;

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
};
