#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"

#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class Clock;

// Private folders for the snapshot files of a backup or a restore: each use gets a new folder
// under a root only this user may enter, and removes it afterwards; folders left behind by an
// earlier use are swept once they are an hour old.
class SnapshotScratchSpace {
public:
    using Delays = std::vector<std::chrono::milliseconds>;

    // "stagequire_scratch" in the runtime folder, else in the user's cache folder.
    static QString defaultRoot();

    SnapshotScratchSpace(QString root, Clock &clock);

    // Runs the action with the path of "snapshot.sqlite" (not there yet) in a new folder whose
    // name begins with the prefix, then removes that folder whatever the action did.
    template<typename T>
    Task<T> use(QString prefix, std::function<Task<T>(QString snapshotPath)> action)
    {
        const QString folder = prepare(prefix);
        const LifeToken alive = m_life.token();
        std::exception_ptr failure;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        try {
            // Named first: g++ 12 destroys temporaries of a co_await expression twice.
            Task<T> run = action(snapshotPathIn(folder));
            if constexpr (std::is_void_v<T>) {
                co_await run;
                result.emplace(true);
            } else {
                result.emplace(co_await run);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // The space goes with its service, which may end while the action waits on a request.
        if (alive) {
            Task<> releasing = release(folder);
            co_await releasing;
        } else {
            removeOnce(folder);
        }
        if (failure)
            std::rethrow_exception(failure);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(*result);
    }

    // Runs the action until it succeeds, waiting each delay in turn between attempts; whether
    // it finally succeeded.
    Task<bool> deleteWithRetries(std::function<void()> action, Delays delays = defaultDelays());
    // 100 ms, 300 ms and 600 ms: four attempts in all.
    static Delays defaultDelays();

private:
    QString prepare(const QString &prefix);
    void sweepStale(const QString &prefix);
    Task<> release(QString folder);
    // One attempt, without the delays of a retry.
    static void removeOnce(const QString &folder);
    static QString snapshotPathIn(const QString &folder);

    QString m_root;
    Clock &m_clock;
    LifeGuard m_life;
};
