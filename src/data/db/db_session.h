#pragma once

#include "data/db/sql_row.h"
#include "data/db/sql_value.h"

#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

class SqliteConnection;

// Names of the tables a write touches or a watched query reads.
using TableSet = QSet<QString>;

// The synchronous face of the library on the database worker. A repository operation
// is a plain function over a DbSession; it runs whole on the worker (see AppDatabase),
// and operations compose by calling each other inside transaction().
//
//   query/select   read rows; values are always bound arguments
//   write          a change, naming the tables it touches; watched queries of those
//                  tables re-run once the change is committed
//   schema         DDL and pragmas (the open sequence only); not tracked
//   transaction    runs a function as one unit: BEGIN IMMEDIATE at the outermost level,
//                  a savepoint inside another; an exception rolls back that level only
class DbSession {
public:
    explicit DbSession(SqliteConnection &connection) : m_connection(connection) {}

    void query(const QString &sql, const SqlArgs &args, const std::function<void(const SqlRow &)> &onRow);

    template<typename Map>
    auto select(const QString &sql, const SqlArgs &args, Map mapRow)
    {
        std::vector<std::invoke_result_t<Map &, const SqlRow &>> rows;
        query(sql, args, [&](const SqlRow &row) { rows.push_back(mapRow(row)); });
        return rows;
    }

    // The first column of the first row, or nothing when there is no row.
    std::optional<SqlValue> queryValue(const QString &sql, const SqlArgs &args = {});

    // Returns the number of rows changed. Every table name must match ^[a-z_]+$.
    qint64 write(const TableSet &tables, const QString &sql, const SqlArgs &args = {});

    // Runs schema text (one or more statements) as written; it takes no values.
    void schema(const QString &sql);

    template<typename F>
    auto transaction(F &&fn) -> decltype(fn())
    {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                commit();
            } else {
                auto result = fn();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    bool inTransaction() const { return !m_levels.empty(); }

    // The tables written by committed changes since the last call.
    TableSet takeCommittedWrites();

private:
    void begin();
    void commit();
    void rollback();
    static QString savepointName(std::size_t level);

    SqliteConnection &m_connection;
    std::vector<TableSet> m_levels; // tables written at each open transaction level
    TableSet m_committed;
};
