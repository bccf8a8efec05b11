/*
 * Collects values for some of a table's columns and writes them as one INSERT or UPDATE. m_values
 * runs parallel to the table's columns, and a slot has three states: empty leaves the column out
 * of the statement, a null SqlValue writes NULL, and anything else writes that value. Both writes
 * validate first, then build the column list and the bound arguments from present() in the same
 * order.
 */
#include "data/db/row_patch.h"

#include "common/errors.h"
#include "data/db/column_fit.h"

#include <QStringList>

RowPatch::RowPatch(const TableSchema &table) : m_table(&table), m_values(table.columns.size()) {}

RowPatch::RowPatch(const TableSchema &table, std::vector<SqlValue> requiredValues) : RowPatch(table)
{
    auto next = requiredValues.begin();
    // Values are matched to required columns by position: if only columns 0 and 2 are required,
    // two values fill slots 0 and 2.
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!table.columns[i].required())
            continue;
        if (next == requiredValues.end())
            throw ArgumentError(QStringLiteral("%1: too few values for its required fields").arg(table.patchName));
        m_values[i] = std::move(*next++);
    }
    if (next != requiredValues.end())
        throw ArgumentError(QStringLiteral("%1: more values than required fields").arg(table.patchName));
}

RowPatch::RowPatch(const RowRecord &row) : RowPatch(row.table())
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        // NULL columns stay absent, so an insert leaves them to the column's default and an update
        // does not touch them.
        if (!row.values()[i].isNull())
            m_values[i] = row.values()[i];
    }
}

RowPatch &RowPatch::set(const QString &field, SqlValue value)
{
    m_values[m_table->fieldIndex(field)] = std::move(value);
    return *this;
}

RowPatch &RowPatch::set(const QString &field, const QDateTime &time)
{
    // Stored as whole seconds; milliseconds are dropped.
    return set(field, SqlValue(time.toSecsSinceEpoch()));
}

RowPatch &RowPatch::set(const QString &field, const std::optional<QDateTime> &time)
{
    // No time writes NULL; to leave the column out of the statement, use clear().
    return time ? set(field, *time) : set(field, SqlValue());
}

RowPatch &RowPatch::clear(const QString &field)
{
    m_values[m_table->fieldIndex(field)].reset();
    return *this;
}

const std::optional<SqlValue> &RowPatch::value(const QString &field) const
{
    return m_values[m_table->fieldIndex(field)];
}

void RowPatch::validateForUpdate() const
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (!m_values[i])
            continue;
        const QString misfit = columnMisfit(m_table->columns[i], *m_values[i]);
        if (!misfit.isEmpty())
            throw ArgumentError(QStringLiteral("%1.%2 %3").arg(m_table->patchName, m_table->columns[i].rowField(), misfit));
    }
}

void RowPatch::validateForInsert() const
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const ColumnSchema &column = m_table->columns[i];
        // A required column with choices may be absent here; the insert then omits it and the
        // database decides.
        if (!m_values[i] && column.required() && column.choices.isEmpty())
            throw ArgumentError(QStringLiteral("%1.%2 is required").arg(m_table->patchName, column.rowField()));
    }
    validateForUpdate();
}

std::vector<std::size_t> RowPatch::present() const
{
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i])
            indexes.push_back(i);
    }
    return indexes;
}

qint64 RowPatch::insertInto(DbSession &session) const
{
    validateForInsert();
    QStringList columns;
    QStringList marks;
    SqlArgs args;
    for (std::size_t i : present()) {
        columns << m_table->columns[i].name;
        marks << QStringLiteral("?");
        args.push_back(*m_values[i]);
    }
    // SQLite does not accept an empty column list, so an empty patch needs DEFAULT VALUES.
    const QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table->name)
                                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(m_table->name, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    return session.write({m_table->name}, sql, args);
}

qint64 RowPatch::update(DbSession &session, const QString &whereSql, const SqlArgs &whereArgs) const
{
    validateForUpdate();
    QStringList assignments;
    SqlArgs args;
    for (std::size_t i : present()) {
        assignments << m_table->columns[i].name + QStringLiteral(" = ?");
        args.push_back(*m_values[i]);
    }
    // An empty SET list is not valid SQL, so nothing runs and no row counts as changed.
    if (assignments.isEmpty())
        return 0;
    // The SET marks come before those of whereSql, so the arguments follow in that order: SET a =
    // ?, b = ? WHERE id = ? binds a, b, id.
    args.insert(args.end(), whereArgs.begin(), whereArgs.end());
    return session.write({m_table->name},
                         QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table->name, assignments.join(QStringLiteral(", ")), whereSql),
                         args);
}
