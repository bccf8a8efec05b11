/*
 * Adapts the database's own watched queries to the Watched interface that repositories return.
 * watchQuery registers a query with the database for a set of tables and wraps the result, and
 * each subscribe then forwards to that one shared query.
 */
#pragma once

#include "data/db/app_database.h"
#include "data/repository/watched.h"

// A watched query of the library as the repositories hand it out.
template<typename T>
class WatchedQueryStream final : public Watched<T> {
public:
    explicit WatchedQueryStream(std::shared_ptr<WatchedQuery<T>> query) : m_query(std::move(query)) {}

    [[nodiscard]] Subscription subscribe(typename Watched<T>::Callback callback) override
    {
        return m_query->subscribe(std::move(callback));
    }
    void subscribe(QObject *owner, typename Watched<T>::Callback callback) override
    {
        m_query->subscribe(owner, std::move(callback));
    }
    [[nodiscard]] Subscription subscribe(typename Watched<T>::Callback callback, typename Watched<T>::ErrorCallback onError) override
    {
        return m_query->subscribe(std::move(callback), std::move(onError));
    }
    void subscribe(QObject *owner, typename Watched<T>::Callback callback, typename Watched<T>::ErrorCallback onError) override
    {
        m_query->subscribe(owner, std::move(callback), std::move(onError));
    }

private:
    // Shared ownership keeps the query object alive for as long as this stream exists.
    std::shared_ptr<WatchedQuery<T>> m_query;
};

// Watches a query over the named tables.
template<typename F, typename T = std::invoke_result_t<F &, DbSession &>>
WatchedPtr<T> watchQuery(AppDatabase &database, TableSet tables, F query)
{
    // T is whatever the query returns for a DbSession: a lambda returning qint64 gives a
    // WatchedPtr<qint64>.
    return std::make_shared<WatchedQueryStream<T>>(database.watch(std::move(tables), std::move(query)));
}
