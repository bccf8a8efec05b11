#pragma once

#include "common/async/single_flight.h"
#include "common/async/task.h"
#include "common/async/worker.h"
#include "common/observable/broadcast.h"
#include "data/db/database_core.h"
#include "data/db/db_session.h"
#include "data/db/tables.h"

#include <QThreadPool>
#include <functional>
#include <memory>

class Clock;
class DataDirectory;
template<typename T>
class WatchedQuery;

// The library database. Nothing is touched until the first unit of work: then the path
// is resolved once, and the file is opened and brought to the current schema on the one
// database worker thread, where every statement runs in arrival order.
//
// A repository operation is a synchronous function over DbSession (see db_session.h),
// run on the worker, with a thin asynchronous wrapper on the UI thread:
//
//   static std::vector<Song> listSongs(DbSession &s, const QString &band) { ... }
//   Task<std::vector<Song>> SongRepository::list(QString band)
//   { return m_db.run([band](DbSession &s) { return listSongs(s, band); }); }
//
// run() executes a function whole on the worker; transaction() does so inside one
// transaction, and operations compose by calling each other within it (nested levels
// become savepoints). Results are copied back to the UI thread; an exception thrown on
// the worker is rethrown to the awaiting caller. Writes name the tables they touch;
// once committed, watched queries of those tables re-run. The database must outlive
// its callers and watched queries.
class AppDatabase {
public:
    // Runs one unit of work and finishes after it. The default runs each on the database's own
    // worker thread; a test that replays a schedule runs them in an order of its own.
    using UnitRunner = std::function<Task<>(std::function<void()> unit)>;

    // The file locate names (resolved once); ":memory:" gives a private in-memory library.
    AppDatabase(std::function<Task<QString>()> locate, const Clock &clock, UnitRunner runner = {});
    ~AppDatabase();
    AppDatabase(const AppDatabase &) = delete;
    AppDatabase &operator=(const AppDatabase &) = delete;

    // A lazy database over "stagequire.sqlite" in the data directory.
    static std::unique_ptr<AppDatabase> connect(DataDirectory &dataDirectory, const Clock &clock);
    // An in-memory library that goes through the same open sequence (tests).
    static std::unique_ptr<AppDatabase> inMemory(const Clock &clock);

    const TableSchema &bands() const { return tables::bands(); }
    const TableSchema &memberships() const { return tables::memberships(); }
    const TableSchema &songs() const { return tables::songs(); }
    const TableSchema &setlists() const { return tables::setlists(); }
    const TableSchema &notes() const { return tables::notes(); }
    const TableSchema &localAudioRefs() const { return tables::localAudioRefs(); }
    const TableSchema &pdfCharts() const { return tables::pdfCharts(); }
    const TableSchema &songArt() const { return tables::songArt(); }
    const TableSchema &spotifyOEmbedCache() const { return tables::spotifyOEmbedCache(); }
    const TableSchema &settings() const { return tables::settings(); }
    const IndexSchema &idxNotesSong() const { return tables::idxNotesSong(); }

    template<typename F, typename R = std::invoke_result_t<F &, DbSession &>>
    Task<R> run(F fn)
    {
        co_await ready();
        auto shared = m_shared;
        auto core = m_core;
        // Named, not temporary: g++ 12 destroys temporaries of a co_await expression twice.
        // The outcome crosses threads behind a pointer, so a large result is never copied.
        auto outcome = std::make_shared<detail::UnitOutcome<R>>();
        auto work = std::make_shared<F>(std::move(fn));
        std::function<void()> unit = [core, outcome, work] { *outcome = detail::runUnit<R>(*core, *work); };
        co_await execute(std::move(unit));
        if (!outcome->written.isEmpty())
            shared->committedWrites.publish(outcome->written);
        if (outcome->error)
            std::rethrow_exception(outcome->error);
        if constexpr (!std::is_void_v<R>)
            co_return std::move(*outcome->value);
    }

    template<typename F, typename R = std::invoke_result_t<F &, DbSession &>>
    Task<R> transaction(F fn)
    {
        return run([fn = std::move(fn)](DbSession &session) mutable {
            return session.transaction([&]() -> R { return fn(session); });
        });
    }

    // A query that emits its result to each new subscriber and again after every
    // committed write to one of its tables, for as long as it has subscribers.
    template<typename F, typename T = std::invoke_result_t<F &, DbSession &>>
    std::shared_ptr<WatchedQuery<T>> watch(TableSet tables, F query)
    {
        return std::make_shared<WatchedQuery<T>>(*this, std::move(tables), std::function<T(DbSession &)>(std::move(query)));
    }

    // The tables each committed unit wrote, on the UI thread.
    [[nodiscard]] Subscription onCommittedWrites(std::function<void(const TableSet &)> callback)
    {
        return m_shared->committedWrites.subscribe(std::move(callback));
    }

    // The failures of watched queries that find the library file damaged, on the UI thread: a
    // watched query that fails keeps its last result, which would show a damaged library as empty.
    [[nodiscard]] Subscription onDamageFound(std::function<void(const std::exception_ptr &)> callback)
    {
        return m_shared->damageFound.subscribe(std::move(callback));
    }
    void reportDamage(const std::exception_ptr &error) { m_shared->damageFound.publish(error); }

    // Closes the connection; later units fail. Closing a never-opened database does nothing.
    Task<> close();

private:
    struct Shared {
        Broadcast<TableSet> committedWrites;
        Broadcast<std::exception_ptr> damageFound;
    };

    Task<> ready();
    Task<> locateOnce();
    Task<> execute(std::function<void()> unit);

    std::function<Task<QString>()> m_locate;
    std::shared_ptr<DatabaseCore> m_core;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::unique_ptr<QThreadPool> m_pool;
    UnitRunner m_runner;
    SingleFlight<void> m_locating;
    bool m_located = false;
    bool m_closed = false;
    std::exception_ptr m_locateFailure;
};

#include "data/db/watched_query.h"
