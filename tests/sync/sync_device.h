#pragma once

#include "fakes/fake_auth_service.h"
#include "fakes/memory_remote_world.h"
#include "racing_song_sync.h"
#include "settings/band_state.h"
#include "sync/band_sync_engines.h"
#include "sync/song_conflict_copies.h"
#include "sync/sync_status_controller.h"
#include "sync/synced_song_local_edit.h"
#include "sync_library.h"

#include <memory>
#include <optional>

// One simulated device of a band: its account, its library, its network to the in-memory cloud,
// and the band's sync engines bound to the account.
class SyncDevice {
public:
    // A library in memory, or in the file (which a reopen keeps), which a replay may run.
    SyncDevice(VirtualClock &clock, MemoryRemoteWorld &world, const QString &name, const QString &uid, const QString &bandId,
               std::optional<QString> libraryFile = std::nullopt, SyncLibrary::Replay replay = {});
    ~SyncDevice();

    // Builds the engines (signed in, so they start).
    void startEngines();
    // The band's cloud stores come from here instead of the in-memory cloud from now on.
    void useRemoteStores(std::function<BandRemoteStores()> makeStores) { m_makeStores = std::move(makeStores); }
    // The engines built from now on read the rows a batch plans from through this racing store.
    void raceSongPlanning(RacingSongSync::AfterPlanningRead afterRead) { m_afterPlanningRead = std::move(afterRead); }
    // Stops and drops the engines, as a band switch or quit does.
    void dropEngines();
    // Closes the library and opens it again from its file; the engines are rebuilt.
    void reopenLibrary();
    // Waits for the device's database work and delivers what it posted.
    void drain() { m_library->drain(); }

    SyncLibrary &library() { return *m_library; }
    Repositories &repositories() { return *m_library->repositories; }
    BandSyncEngines &engines() { return *m_engines; }
    bool hasEngines() const { return m_engines != nullptr; }
    MemoryRemoteWorld::Device &network() { return m_network; }
    SyncStatusController &status() { return m_status; }
    SyncFailedBandsController &failedBands() { return *m_failedBands; }
    FakeAuthService &auth() { return m_auth; }
    // How the device's editors save songs.
    SongLocalEdit &songEdits() { return *m_songEdits; }
    // The device's one maker of conflict copies, shared by its saves and its engines.
    SongConflictCopies &conflictCopies() { return *m_conflictCopies; }
    LocalIdentity &identity() { return m_identity; }
    const QString &bandId() const { return m_bandId; }
    const QString &uid() const { return m_uid; }

private:
    void openLibrary();

    VirtualClock &m_clock;
    QString m_uid;
    QString m_bandId;
    std::optional<QString> m_libraryFile;
    SyncLibrary::Replay m_replay;
    std::function<BandRemoteStores()> m_makeStores;
    LocalIdentity m_identity;
    FakeAuthService m_auth;
    MemoryRemoteWorld::Device &m_network;
    SyncStatusController m_status;
    std::unique_ptr<SyncLibrary> m_library;
    std::unique_ptr<SyncFailedBandsController> m_failedBands;
    std::unique_ptr<SongConflictCopies> m_conflictCopies;
    std::unique_ptr<SyncedSongLocalEdit> m_songEdits;
    RacingSongSync::AfterPlanningRead m_afterPlanningRead;
    std::unique_ptr<RacingRepositories> m_racing;
    std::unique_ptr<BandSyncEngines> m_engines;
};
