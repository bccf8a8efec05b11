#pragma once

#include "common/async/fire_and_forget.h"
#include "common/observable/watched_stream.h"
#include "db/app_database.h"

#include <functional>
#include <memory>

// A query re-run on the worker after every committed write to one of its tables while it
// has subscribers. Subscribers get the latest result at once, then each new one; they end
// with their owner object or their handle. A failed run is reported and keeps the last result.
template<typename T>
class WatchedQuery : public std::enable_shared_from_this<WatchedQuery<T>> {
public:
    using Query = std::function<T(DbSession &)>;

    WatchedQuery(AppDatabase &database, TableSet tables, Query query)
        : m_database(database), m_tables(std::move(tables)), m_query(std::move(query))
    {
    }

    [[nodiscard]] Subscription subscribe(std::function<void(const T &)> callback)
    {
        Subscription subscription = m_stream.subscribe(std::move(callback));
        startWatching();
        return subscription;
    }

    void subscribe(QObject *owner, std::function<void(const T &)> callback)
    {
        m_stream.subscribe(owner, std::move(callback));
        startWatching();
    }

    std::size_t subscriberCount() const { return m_stream.listenerCount(); }

private:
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
            if (value)
                self->m_stream.publish(std::move(*value));
            if (!self->m_stale || self->m_stream.listenerCount() == 0) {
                self->m_running = false;
                self->m_stale = false;
                if (error)
                    std::rethrow_exception(error);
                co_return;
            }
            self->m_stale = false;
        }
    }

    AppDatabase &m_database;
    TableSet m_tables;
    Query m_query;
    WatchedStream<T> m_stream;
    Subscription m_writes;
    bool m_running = false;
    bool m_stale = false;
};
