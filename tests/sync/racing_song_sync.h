#pragma once

#include "data/repository/repositories.h"
#include "fakes/forwarding_repositories.h"
#include "records/band.h"

#include <functional>

// A device's repositories whose song sync store lets the test act between a batch's read of the
// rows it plans from and the write of the plan: a save made there must survive the write, which
// the row's compare-and-set sends back to be merged again.
class RacingSongSync final : public SongSyncStore {
public:
    // Runs after each read of the rows a batch names, before the rows reach the engine.
    using AfterPlanningRead = std::function<Task<>(std::vector<SongSyncState>)>;

    RacingSongSync(SongSyncStore &inner, AfterPlanningRead afterRead) : m_inner(inner), m_afterRead(std::move(afterRead)) {}

    Task<std::vector<SongSyncState>> statesOf(QStringList ids) override
    {
        std::vector<SongSyncState> states = co_await m_inner.statesOf(std::move(ids));
        co_await m_afterRead(states);
        co_return states;
    }

    Task<DirtyRows<SongSyncState>> dirtyRows(QString bandId, QSet<QString> except, qsizetype limit) override
    {
        return m_inner.dirtyRows(std::move(bandId), std::move(except), limit);
    }
    Task<std::optional<SongSyncState>> stateOf(QString id) override { return m_inner.stateOf(std::move(id)); }
    Task<QStringList> syncedIds(QString bandId) override { return m_inner.syncedIds(std::move(bandId)); }
    Task<bool> applyMerged(QString bandId, MergedWrite write) override { return m_inner.applyMerged(std::move(bandId), std::move(write)); }
    Task<QSet<QString>> applyMergedBatch(QString bandId, std::vector<MergedWrite> writes) override
    {
        return m_inner.applyMergedBatch(std::move(bandId), std::move(writes));
    }
    Task<> confirmPushed(std::vector<PushedFields> pushes) override { return m_inner.confirmPushed(std::move(pushes)); }
    Task<> purge(QString id) override { return m_inner.purge(std::move(id)); }
    WatchedPtr<qint64> watchDirtyCount(QString bandId) override { return m_inner.watchDirtyCount(std::move(bandId)); }

private:
    SongSyncStore &m_inner;
    AfterPlanningRead m_afterRead;
};

// The library's repositories with the racing song sync store in place of its own.
class RacingRepositories final : public ForwardingRepositories {
public:
    RacingRepositories(Repositories &inner, RacingSongSync::AfterPlanningRead afterRead)
        : ForwardingRepositories(inner), m_songSync(inner.songSync(), std::move(afterRead))
    {
    }

    SongSyncStore &songSync() override { return m_songSync; }

private:
    RacingSongSync m_songSync;
};
