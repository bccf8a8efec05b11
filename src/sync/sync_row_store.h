#pragma once

#include "common/async/task.h"
#include "common/json.h"
#include "data/repository/entity_sync_store.h"
#include "data/repository/watched.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>
#include <vector>

// One local row as the sync engine sees it, whatever its kind.
struct SyncRow {
    QString id;
    // The row's sync field map.
    Json fields;
    // The fields last agreed with the cloud; none for a row never synced.
    std::optional<Json> base;
    // Still to push.
    bool pending = false;
};

// The local sync store of one kind, as the one sync engine of all kinds uses it: the entity sync
// store over rows.
using SyncRowStore = EntitySyncStore<SyncRow>;

namespace detail {

template<typename State>
SyncRow syncRowFromState(State &&state)
{
    const bool pending = state.pendingSync();
    QString id = state.id();
    Json fields = std::move(state).fields();
    return SyncRow{std::move(id), std::move(fields), std::move(state).base(), pending};
}

template<typename State>
std::vector<SyncRow> syncRowsFrom(std::vector<State> states)
{
    std::vector<SyncRow> rows;
    rows.reserve(states.size());
    for (State &state : states)
        rows.push_back(syncRowFromState(std::move(state)));
    return rows;
}

template<typename State>
Task<std::vector<SyncRow>> syncRowsOf(Task<std::vector<State>> read)
{
    co_return syncRowsFrom(co_await std::move(read));
}

template<typename State>
Task<DirtyRows<SyncRow>> dirtySyncRowsOf(Task<DirtyRows<State>> read)
{
    DirtyRows<State> dirty = co_await std::move(read);
    co_return DirtyRows<SyncRow>{syncRowsFrom(std::move(dirty.rows)), std::move(dirty.pendingIds)};
}

template<typename State>
Task<std::optional<SyncRow>> syncRowOf(Task<std::optional<State>> read)
{
    std::optional<State> state = co_await std::move(read);
    if (!state)
        co_return std::nullopt;
    co_return syncRowFromState(std::move(*state));
}

} // namespace detail

// A kind's entity sync store seen as rows: the only part of the engine that knows the kind.
template<typename State>
class EntitySyncRows final : public SyncRowStore {
public:
    explicit EntitySyncRows(EntitySyncStore<State> &store) : m_store(store) {}

    Task<DirtyRows<SyncRow>> dirtyRows(QString bandId, QSet<QString> except, qsizetype limit) override
    {
        return detail::dirtySyncRowsOf(m_store.dirtyRows(std::move(bandId), std::move(except), limit));
    }
    Task<std::optional<SyncRow>> stateOf(QString id) override { return detail::syncRowOf(m_store.stateOf(std::move(id))); }
    Task<std::vector<SyncRow>> statesOf(QStringList ids) override { return detail::syncRowsOf(m_store.statesOf(std::move(ids))); }
    Task<QStringList> syncedIds(QString bandId) override { return m_store.syncedIds(std::move(bandId)); }
    Task<bool> applyMerged(QString bandId, MergedWrite write) override { return m_store.applyMerged(std::move(bandId), std::move(write)); }
    Task<QSet<QString>> applyMergedBatch(QString bandId, std::vector<MergedWrite> writes) override
    {
        return m_store.applyMergedBatch(std::move(bandId), std::move(writes));
    }
    Task<> confirmPushed(std::vector<PushedFields> pushes) override { return m_store.confirmPushed(std::move(pushes)); }
    Task<> purge(QString id) override { return m_store.purge(std::move(id)); }
    WatchedPtr<qint64> watchDirtyCount(QString bandId) override { return m_store.watchDirtyCount(std::move(bandId)); }

private:
    EntitySyncStore<State> &m_store;
};
