/*
 * Runs statements on the connection and tracks which tables they wrote. Each open transaction
 * level has its own set in m_levels: a commit merges it into the level outside, or into
 * m_committed at the outermost, and a rollback drops it, so takeCommittedWrites() reports
 * committed changes only.
 */
#include "data/db/db_session.h"

#include "data/db/sql_identifier.h"
#include "data/db/sqlite_connection.h"

void DbSession::query(const QString &sql, const SqlArgs &args, const std::function<void(const SqlRow &)> &onRow)
{
    m_connection.run(sql, args, onRow);
}

std::optional<SqlValue> DbSession::queryValue(const QString &sql, const SqlArgs &args)
{
    std::optional<SqlValue> first;
    m_connection.run(sql, args, [&](const SqlRow &row) {
        if (!first)
            first = row.value(0);
    });
    return first;
}

qint64 DbSession::write(const TableSet &tables, const QString &sql, const SqlArgs &args)
{
    // Checked before the statement runs, so a bad name changes nothing.
    for (const QString &table : tables)
        requireSqlIdentifier(table);
    const qint64 changed = m_connection.run(sql, args);
    (m_levels.empty() ? m_committed : m_levels.back()).unite(tables);
    return changed;
}

void DbSession::schema(const QString &sql)
{
    m_connection.runScript(sql);
}

QString DbSession::savepointName(std::size_t level)
{
    return QStringLiteral("unit_%1").arg(level);
}

void DbSession::begin()
{
    if (m_levels.empty())
        m_connection.run(QStringLiteral("BEGIN IMMEDIATE"), {});
    else
        m_connection.run(QStringLiteral("SAVEPOINT ") + savepointName(m_levels.size()), {});
    // Pushed only after the statement succeeds: when it throws, transaction() does not call
    // rollback(), so no level may be left over.
    m_levels.emplace_back();
}

void DbSession::commit()
{
    if (m_levels.size() == 1) {
        // A COMMIT that throws leaves the level in place for the rollback() that follows.
        m_connection.run(QStringLiteral("COMMIT"), {});
        m_committed.unite(m_levels.back());
        m_levels.pop_back();
        return;
    }
    m_connection.run(QStringLiteral("RELEASE ") + savepointName(m_levels.size() - 1), {});
    TableSet written = std::move(m_levels.back());
    m_levels.pop_back();
    m_levels.back().unite(written);
}

void DbSession::rollback()
{
    // A failed rollback leaves nothing better to do than report the first error.
    try {
        if (m_levels.size() == 1) {
            // Popped first, so the level is gone even if the statement throws.
            m_levels.pop_back();
            m_connection.run(QStringLiteral("ROLLBACK"), {});
            return;
        }
        const QString name = savepointName(m_levels.size() - 1);
        m_levels.pop_back();
        m_connection.run(QStringLiteral("ROLLBACK TO ") + name, {});
        // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE removes it.
        m_connection.run(QStringLiteral("RELEASE ") + name, {});
    } catch (...) {
    }
}

TableSet DbSession::takeCommittedWrites()
{
    return std::exchange(m_committed, {});
}
