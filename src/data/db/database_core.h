#pragma once

#include "data/db/db_session.h"

#include <QString>
#include <exception>
#include <memory>
#include <optional>

class Clock;
class SqliteConnection;

// The worker side of the library: the connection, opened on first use, and the outcome
// of its open sequence. Touched only on the database worker once the path is set.
class DatabaseCore {
public:
    explicit DatabaseCore(const Clock &clock);
    ~DatabaseCore();

    // Set once, before the first unit is posted to the worker.
    void setPath(const QString &path) { m_path = path; }

    // The open session; opens the file and runs the open sequence first. A failed open
    // sequence is final: every later call throws the same error. A file SQLite cannot
    // open is tried again next time.
    DbSession &session();

    // Closes the connection; every later call of session() fails.
    void close();

private:
    const Clock &m_clock;
    QString m_path;
    std::unique_ptr<SqliteConnection> m_connection;
    std::unique_ptr<DbSession> m_session;
    std::exception_ptr m_failure;
    bool m_closed = false;
};

namespace detail {

// What one unit of work hands back to the UI thread.
template<typename R>
struct UnitOutcome {
    std::optional<std::conditional_t<std::is_void_v<R>, std::monostate, R>> value;
    std::exception_ptr error;
    TableSet written;
};

template<typename R, typename F>
UnitOutcome<R> runUnit(DatabaseCore &core, F &fn)
{
    UnitOutcome<R> outcome;
    DbSession *session = nullptr;
    try {
        session = &core.session();
        if constexpr (std::is_void_v<R>) {
            fn(*session);
            outcome.value.emplace();
        } else {
            outcome.value.emplace(fn(*session));
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    if (session)
        outcome.written = session->takeCommittedWrites();
    return outcome;
}

} // namespace detail
