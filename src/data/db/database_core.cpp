/*
 * Opens the library on the first call of session() and hands out the same session until close().
 */
#include "data/db/database_core.h"

#include "common/clock.h"
#include "common/errors.h"
#include "data/db/open_sequence.h"
#include "data/db/sqlite_connection.h"

#include <QDir>
#include <QFileInfo>

DatabaseCore::DatabaseCore(const Clock &clock) : m_clock(clock) {}

DatabaseCore::~DatabaseCore() = default;

DbSession &DatabaseCore::session()
{
    if (m_closed)
        throw StateError(QStringLiteral("The library database is closed"));
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (m_session)
        return *m_session;

    if (m_path != QLatin1String(":memory:"))
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Stands outside the try, so a throw here leaves m_failure unset and the next call opens the
    // file again.
    auto connection = std::make_unique<SqliteConnection>(m_path);
    auto session = std::make_unique<DbSession>(*connection);
    try {
        runOpenSequence(*session, m_clock.nowUtcMillis());
        // Nobody has read the library before it opens: no watcher needs telling.
        session->takeCommittedWrites();
    } catch (...) {
        m_failure = std::current_exception();
        throw;
    }
    // Kept only once the open sequence has succeeded; a throw destroys both locals instead.
    m_connection = std::move(connection);
    m_session = std::move(session);
    return *m_session;
}

void DatabaseCore::close()
{
    m_closed = true;
    // The session holds a reference to the connection, so it goes first.
    m_session.reset();
    m_connection.reset();
}
