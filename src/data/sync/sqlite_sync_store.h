/*
 * Wraps the session-based operations of SyncRows in tasks and watches. A call first settles what
 * the work depends on, such as the owner or the time, then sends the database a closure holding
 * its own copies and no pointer to the store.
 */
#pragma once

#include "data/db/app_database.h"
#include "data/sqlite/row_values.h"
#include "data/sqlite/watched_query_stream.h"
#include "data/sync/sync_rows.h"
#include "records/field_times.h"

class Clock;

// A sync store over one synced table: each operation is the synchronous one of SyncRows run
// on the database worker; the compare-and-set writes and confirmPushed hold one transaction
// each. Stores keep no state between calls; purges are each store's own.
template<typename Table, typename Interface>
class SqliteSyncStore : public Interface {
public:
    using State = typename Table::State;

    // Rows in except or past the limit are still named in pendingIds. With a, b and c pending in
    // that order, except {a} and limit 1, rows holds b alone and pendingIds holds all three.
    Task<DirtyRows<State>> dirtyRows(QString bandId, QSet<QString> except = {}, qsizetype limit = Interface::kNoLimit) override
    {
        const std::optional<QString> owner = pushOwner();
        return m_database.run([bandId, owner, except, limit](DbSession &session) {
            return SyncRows<Table>::dirtyRows(session, bandId, owner, except, limit);
        });
    }

    Task<std::optional<State>> stateOf(QString id) override
    {
        return m_database.run([id](DbSession &session) { return SyncRows<Table>::stateOf(session, id); });
    }

    // Unknown ids are skipped, so match results by id and not by position.
    Task<std::vector<State>> statesOf(QStringList ids) override
    {
        return m_database.run([ids](DbSession &session) { return SyncRows<Table>::statesOf(session, ids); });
    }

    // Synced means that the row has a stored sync base, even if it is pending again.
    Task<QStringList> syncedIds(QString bandId) override
    {
        const std::optional<QString> owner = pushOwner();
        return m_database.run([bandId, owner](DbSession &session) { return SyncRows<Table>::syncedIds(session, bandId, owner); });
    }

    // False means nothing was written: the stored fields differ from write.expected(), or the row
    // belongs to another band.
    Task<bool> applyMerged(QString bandId, MergedWrite write) override
    {
        const qint64 now = secondsOf(wholeSecondNow(m_clock));
        return m_database.run([bandId, write = std::move(write), now](DbSession &session) {
            return SyncRows<Table>::applyMerged(session, bandId, write, now);
        });
    }

    // Returns the ids that were refused, so an empty set means that every write was accepted.
    Task<QSet<QString>> applyMergedBatch(QString bandId, std::vector<MergedWrite> writes) override
    {
        const qint64 now = secondsOf(wholeSecondNow(m_clock));
        return m_database.run([bandId, writes = std::move(writes), now](DbSession &session) {
            return SyncRows<Table>::applyMergedBatch(session, bandId, writes, now);
        });
    }

    // A row edited since its push stays pending: if "A" was pushed and the row now says "B", "A"
    // becomes the base and "B" is still to be pushed.
    Task<> confirmPushed(std::vector<PushedFields> pushes) override
    {
        const qint64 now = secondsOf(wholeSecondNow(m_clock));
        return m_database.run([pushes = std::move(pushes), now](DbSession &session) { SyncRows<Table>::confirmPushed(session, pushes, now); });
    }

    WatchedPtr<qint64> watchDirtyCount(QString bandId) override
    {
        // Fixed for the life of the watch, so a change of user needs a new one.
        const std::optional<QString> owner = pushOwner();
        return watchQuery(m_database, {Table::name()},
                          [bandId, owner](DbSession &session) { return SyncRows<Table>::dirtyCount(session, bandId, owner); });
    }

protected:
    SqliteSyncStore(AppDatabase &database, const Clock &clock) : m_database(database), m_clock(clock) {}

    // Whose rows alone this device pushes; nobody's in particular unless a store says so.
    virtual std::optional<QString> pushOwner() const { return std::nullopt; }

    AppDatabase &m_database;
    const Clock &m_clock;
};
