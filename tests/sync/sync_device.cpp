/*
 * Builds a simulated device's library, the helpers over it and its sync engines, and takes them
 * down in reverse. The helpers are built from the library's repositories, and the engines share
 * the conflict-copy maker with the device's own saves. Construction opens the library but starts
 * no engines; that waits for startEngines or reopenLibrary.
 */
#include "sync_device.h"

SyncDevice::SyncDevice(VirtualClock &clock, MemoryRemoteWorld &world, const QString &name, const QString &uid, const QString &bandId,
                       std::optional<QString> libraryFile, SyncLibrary::Replay replay)
    : m_clock(clock), m_uid(uid), m_bandId(bandId), m_libraryFile(std::move(libraryFile)), m_replay(std::move(replay)),
      m_auth(FakeAuthService::user(uid)),
      m_network(world.addDevice(name)), m_status(clock)
{
    m_identity.setUid(uid);
    m_network.setOwnerUid([this] { return m_uid; });
    openLibrary();
}

SyncDevice::~SyncDevice()
{
    dropEngines();
}

void SyncDevice::openLibrary()
{
    // m_replay is passed without a move because a reopen needs it again.
    m_library = m_libraryFile ? std::make_unique<SyncLibrary>(m_clock, m_identity, *m_libraryFile, m_replay)
                              : std::make_unique<SyncLibrary>(m_clock, m_identity);
    m_failedBands = std::make_unique<SyncFailedBandsController>(m_library->repositories->settings(), QStringList());
    Repositories &repositories = *m_library->repositories;
    m_conflictCopies = std::make_unique<SongConflictCopies>(repositories.songs(), repositories.memberships(), m_identity);
    m_songEdits = std::make_unique<SyncedSongLocalEdit>(repositories.songs(), *m_conflictCopies, m_clock);
}

void SyncDevice::startEngines()
{
    BandRemoteStores stores = m_makeStores ? m_makeStores()
                                           : BandRemoteStores{m_network.entityStore("songs"), m_network.entityStore("setlists"),
                                                              m_network.entityStore("notes"), m_network.memberStore()};
    Repositories *repositories = m_library->repositories.get();
    // Only the engines get the racing wrapper; repositories() and local saves keep the plain
    // store.
    if (m_afterPlanningRead) {
        m_racing = std::make_unique<RacingRepositories>(*repositories, m_afterPlanningRead);
        repositories = m_racing.get();
    }
    m_engines = std::make_unique<BandSyncEngines>(
        m_bandId, std::move(stores), BandSyncEngines::Services{*repositories, m_status, *m_failedBands, m_identity, m_clock, *m_conflictCopies});
    m_engines->bindAuth(m_auth, [] { return false; });
}

void SyncDevice::dropEngines()
{
    // Lets the destructor or a reopen follow an earlier drop.
    if (!m_engines)
        return;
    m_engines->dispose();
    m_engines.reset();
    // Goes last, since the engines were given a reference to it.
    m_racing.reset();
}

void SyncDevice::reopenLibrary()
{
    dropEngines();
    m_songEdits.reset();
    m_conflictCopies.reset();
    m_failedBands.reset();
    // Reset before openLibrary, whose assignment would otherwise build the new library while the
    // old one still existed.
    m_library.reset();
    openLibrary();
    startEngines();
}
