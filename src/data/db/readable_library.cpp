#include "data/db/readable_library.h"

#include "data/db/db_session.h"
#include "data/db/sql_identifier.h"
#include "data/db/sqlite_error.h"
#include "data/db/tables.h"

#include <QSet>

namespace {

// Steps each statement through its rows; a failure names what was read.
void read(DbSession &session, const QString &what, std::initializer_list<QString> statements,
          const std::function<void(const SqlRow &)> &onRow = [](const SqlRow &) {})
{
    try {
        for (const QString &sql : statements)
            session.query(sql, {}, onRow);
    } catch (const SqliteError &error) {
        throw SqliteError(error.code(), QStringLiteral("The library's %1 cannot be read: %2").arg(what, error.message()));
    }
}

// The first and the last entry of an index, in the index's own order.
void readIndexEnds(DbSession &session, const QString &index, const QString &table, const QString &column)
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3 ORDER BY %1 %4 LIMIT 1");
    read(session, QStringLiteral("index ") + index,
         {sql.arg(column, table, index, QStringLiteral("ASC")), sql.arg(column, table, index, QStringLiteral("DESC"))});
}

} // namespace

void requireReadableLibrary(DbSession &session)
{
    QSet<QString> named;
    read(session, QStringLiteral("schema"), {QStringLiteral("SELECT name FROM sqlite_schema")},
         [&named](const SqlRow &row) { named.insert(row.text(0)); });
    for (const TableSchema *schema : tables::all()) {
        const QString &table = requireSqlIdentifier(schema->name);
        // An older library gets its missing tables from the upgrade.
        if (!named.contains(table))
            continue;
        const QString sql = QStringLiteral("SELECT * FROM %1 NOT INDEXED ORDER BY rowid %2 LIMIT 1");
        read(session, QStringLiteral("table ") + table, {sql.arg(table, QStringLiteral("ASC")), sql.arg(table, QStringLiteral("DESC"))});
        // SQLite's own index of the primary key.
        const QString primaryKeyIndex = QStringLiteral("sqlite_autoindex_%1_1").arg(table);
        if (named.contains(primaryKeyIndex))
            readIndexEnds(session, primaryKeyIndex, table, requireSqlIdentifier(schema->primaryKey));
    }
    const IndexSchema &notesBySong = tables::idxNotesSong();
    if (named.contains(notesBySong.name))
        readIndexEnds(session, requireSqlIdentifier(notesBySong.name), requireSqlIdentifier(notesBySong.table),
                      requireSqlIdentifier(notesBySong.column));
}
