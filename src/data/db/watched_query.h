#pragma once

#include "common/async/fire_and_forget.h"
#include "common/observable/watched_stream.h"
#include "data/db/app_database.h"
#include "data/db/sqlite_error.h"

#include <exception>
#include <functional>
#include <memory>

// A query re-run on the worker after every committed write to one of its tables while it
// has subscribers. Subscribers get the latest result at once, then each new one; they end
// with their owner object or their handle. A failed run keeps the last result and is told
// to each subscriber's error callback; one subscribed without it hands the failure to the
// unhandled-error hook. A run that finds the library file damaged is also reported to the database.
template<typename T>
class WatchedQuery : public std::enable_shared_from_this<WatchedQuery<T>> {
public:
    using Query = std::function<T(DbSession &)>;
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    WatchedQuery(AppDatabase &database, TableSet tables, Query query)
        : m_database(database), m_tables(std::move(tables)), m_query(std::move(query))
    {
    }

    [[nodiscard]] Subscription subscribe(std::function<void(const T &)> callback, ErrorCallback onError = {})
    {
        auto errors = std::make_shared<Subscription>(m_errors.add(errorCallbackOrHook(std::move(onError), QStringLiteral("watched query"))));
        auto values = std::make_shared<Subscription>(m_stream.subscribe(std::move(callback), hasCurrentResult()));
        startWatching();
        return Subscription([values, errors] {
            values->release();
            errors->release();
        });
    }

    void subscribe(QObject *owner, std::function<void(const T &)> callback, ErrorCallback onError = {})
    {
        m_errors.add(owner, errorCallbackOrHook(std::move(onError), QStringLiteral("watched query")));
        m_stream.subscribe(owner, std::move(callback), hasCurrentResult());
        startWatching();
    }

    std::size_t subscriberCount() const { return m_stream.listenerCount(); }

private:
    // The last result is current while the query watches the writes and no run is due: a query
    // that stopped with its last subscriber, or waits for a run after a write, brings a new
    // subscriber the result of that run instead.
    bool hasCurrentResult() const { return m_writes.isActive() && !m_running; }

    void startWatching()
    {
        if (m_writes.isActive())
            return;
        std::weak_ptr<WatchedQuery> weak = this->weak_from_this();
        m_writes = m_database.onCommittedWrites([weak](const TableSet &written) {
            if (auto self = weak.lock())
                self->onWrites(written);
        });
        refresh();
    }

    void onWrites(const TableSet &written)
    {
        if (m_stream.listenerCount() == 0) {
            m_writes.release(); // the last subscriber went: stop re-running
            return;
        }
        if (written.intersects(m_tables))
            refresh();
    }

    void refresh()
    {
        if (m_running) {
            m_stale = true;
            return;
        }
        m_running = true;
        fireAndForget(refreshLoop(this->weak_from_this(), m_database, m_query), QStringLiteral("watched query"));
    }

    // Runs until a result is current; writes that land meanwhile trigger one more run.
    static Task<> refreshLoop(std::weak_ptr<WatchedQuery> weak, AppDatabase &database, Query query)
    {
        for (;;) {
            std::optional<T> value;
            std::exception_ptr error;
            try {
                auto unit = [query](DbSession &session) { return query(session); };
                value.emplace(co_await database.run(std::move(unit)));
            } catch (...) {
                error = std::current_exception();
            }
            auto self = weak.lock();
            if (!self)
                co_return;
            if (value) {
                self->m_stream.publish(std::move(*value));
            } else {
                self->m_errors.deliver(error);
                if (isDamagedDatabase(error))
                    database.reportDamage(error);
            }
            if (!self->m_stale || self->m_stream.listenerCount() == 0) {
                self->m_running = false;
                self->m_stale = false;
                co_return;
            }
            self->m_stale = false;
        }
    }

    AppDatabase &m_database;
    TableSet m_tables;
    Query m_query;
    WatchedStream<T> m_stream;
    Listeners<std::exception_ptr> m_errors;
    Subscription m_writes;
    bool m_running = false;
    bool m_stale = false;
};
