/*
 * Reads the structure of a library into plain values that tests can compare and print. It first
 * collects the CREATE statements, then joins what SQLite reports for each column with the column's
 * own clause from that text, because constraints such as CHECK or REFERENCES do not appear in the
 * column report. Settings and the schema version complete the picture.
 */
#include "library_shape.h"

#include "data/db/sqlite_connection.h"

#include <ostream>

namespace {

// The clauses between the outer parentheses of CREATE TABLE, split at top-level commas.
QStringList tableClauses(const QString &sql)
{
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    // The last closing parenthesis ends the list, so table options after it, such as WITHOUT
    // ROWID, are left out.
    const qsizetype close = sql.lastIndexOf(QLatin1Char(')'));
    QStringList clauses;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('('))
            ++depth;
        if (!quoted && c == QLatin1Char(')'))
            --depth;
        // A comma splits only outside quotes and inner parentheses: "a INTEGER, b TEXT CHECK (b IN
        // ('x', 'y'))" gives two clauses, not three.
        if (!quoted && depth == 0 && c == QLatin1Char(',')) {
            clauses << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    clauses << current.trimmed();
    return clauses;
}

} // namespace

LibraryShape inspectLibrary(SqliteConnection &connection)
{
    LibraryShape shape;
    std::map<QString, QString> tableSql;
    // Names that start with sqlite_ belong to SQLite, among them automatic indexes, which have no
    // SQL text.
    connection.run("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", {}, [&](const SqlRow &row) {
        if (row.text(0) == "table")
            tableSql[row.text(1)] = row.text(2);
        else if (row.text(0) == "index")
            shape.indexes[row.text(1)] = row.text(2);
    });
    for (const auto &[table, sql] : tableSql) {
        const QStringList clauses = tableClauses(sql);
        std::vector<ColumnShape> columns;
        // The word notnull is quoted because it is also an SQL operator. A NULL default becomes an
        // empty string, and pk is the column's place in the key, counted from 1, with 0 for a
        // column outside it.
        connection.run("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {table}, [&](const SqlRow &row) {
            ColumnShape column{row.text(0), row.text(1), row.integer(2) != 0, row.isNull(3) ? QString() : row.text(3),
                               row.integer(4) != 0, {}};
            for (const QString &clause : clauses) {
                // The space after the name keeps "title" from matching the clause of "title_key".
                // Without a match the definition stays empty.
                if (clause.startsWith(column.name + ' '))
                    column.definition = clause;
            }
            columns.push_back(column);
        });
        shape.tables[table] = columns;
    }
    // A file without this table is still described, with no settings, where the query would fail.
    if (tableSql.count("settings")) {
        connection.run("SELECT key, value FROM settings", {}, [&](const SqlRow &row) { shape.settings[row.text(0)] = row.text(1); });
    }
    connection.run("PRAGMA user_version", {}, [&](const SqlRow &row) { shape.userVersion = row.integer(0); });
    return shape;
}

// Lets a failed gtest comparison print the column in readable form.
std::ostream &operator<<(std::ostream &out, const ColumnShape &column)
{
    return out << column.definition.toStdString() << " [type " << column.type.toStdString() << ", notnull " << column.notNull
               << ", default " << column.defaultValue.toStdString() << ", pk " << column.primaryKey << "]";
}
