#pragma once

#include "data/repository/new_library_rows.h"
#include "data/repository/repositories.h"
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
class RacingRepositories final : public Repositories {
public:
    RacingRepositories(Repositories &inner, RacingSongSync::AfterPlanningRead afterRead)
        : m_inner(inner), m_songSync(inner.songSync(), std::move(afterRead))
    {
    }

    AppDatabase &database() override { return m_inner.database(); }
    BandRepository &bands() override { return m_inner.bands(); }
    MembershipRepository &memberships() override { return m_inner.memberships(); }
    SongRepository &songs() override { return m_inner.songs(); }
    SetlistRepository &setlists() override { return m_inner.setlists(); }
    NoteRepository &notes() override { return m_inner.notes(); }
    LocalAudioRepository &localAudio() override { return m_inner.localAudio(); }
    PdfChartRepository &pdfCharts() override { return m_inner.pdfCharts(); }
    SongArtRepository &songArt() override { return m_inner.songArt(); }
    OEmbedCacheRepository &oEmbedCache() override { return m_inner.oEmbedCache(); }
    SettingsRepository &settings() override { return m_inner.settings(); }
    SongSyncStore &songSync() override { return m_songSync; }
    SetlistSyncStore &setlistSync() override { return m_inner.setlistSync(); }
    NoteSyncStore &noteSync() override { return m_inner.noteSync(); }
    Task<> migrateAttribution(QString fromUid, QString toUid) override { return m_inner.migrateAttribution(std::move(fromUid), std::move(toUid)); }
    Task<BandMergeCounts> mergeBandInto(BandMerge merge) override { return m_inner.mergeBandInto(std::move(merge)); }
    Task<> cascadeSoftDelete(QString bandId, QString updatedBy) override
    {
        return m_inner.cascadeSoftDelete(std::move(bandId), std::move(updatedBy));
    }
    Task<> retireBandLocally(QString bandId, QString updatedBy) override
    {
        return m_inner.retireBandLocally(std::move(bandId), std::move(updatedBy));
    }
    Task<std::vector<Band>> createTogether(NewLibraryRows rows) override { return m_inner.createTogether(std::move(rows)); }
    Task<std::vector<std::exception_ptr>> createSongsWithFiles(std::vector<NewSongWithFiles> songs) override
    {
        return m_inner.createSongsWithFiles(std::move(songs));
    }

private:
    Repositories &m_inner;
    RacingSongSync m_songSync;
};
