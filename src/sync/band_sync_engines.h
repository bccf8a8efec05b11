#pragma once

#include "band_rules/own_role_mirror.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/observable/stream.h"
#include "common/observable/subscription.h"
#include "sync/song_conflict_copies.h"
#include "sync/sync_engine.h"
#include "sync/sync_now_controller.h"
#include "sync/sync_row_store.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AuthService;
class LocalIdentity;
class RemoteEntityStore;
class RemoteMemberStore;
class Repositories;
class SyncFailedBandsController;
class SyncStatusController;

// The cloud stores of one band, from one back end.
struct BandRemoteStores {
    std::unique_ptr<RemoteEntityStore> songs;
    std::unique_ptr<RemoteEntityStore> setlists;
    std::unique_ptr<RemoteEntityStore> notes;
    std::unique_ptr<RemoteMemberStore> members;
};

// Everything that syncs one cloud band, started and stopped together: the songs, setlists and
// notes engines and the role mirror over the band's roster. It follows sign-in and account
// switches, keeps the band's sync-failed mark in step with the sync status, and stamps the
// member's last sync time on the server at most every 300 seconds.
class BandSyncEngines final : public SyncNowTarget {
public:
    static constexpr std::chrono::seconds kStampInterval{300};

    struct Services {
        Repositories &repositories;
        SyncStatusController &status;
        SyncFailedBandsController &syncFailedBands;
        const LocalIdentity &identity;
        Clock &clock;
        // The run's one maker of conflict copies, which the editors' saves share: a sync conflict's
        // copy and a save's copy of one song are made one after the other, never at once.
        SongConflictCopies &conflictCopies;
    };

    BandSyncEngines(QString bandId, BandRemoteStores stores, Services services);
    ~BandSyncEngines() override;
    BandSyncEngines(const BandSyncEngines &) = delete;
    BandSyncEngines &operator=(const BandSyncEngines &) = delete;

    // The engines start on every signed-in event unless the hold test answers true, and stop on
    // a sign-out; a switch from one account straight to another restarts them under the new one.
    void bindAuth(AuthService &auth, std::function<bool()> holdTest);
    void start();
    void stop();
    // Stops, then finishes when all three engines have let go of their subscriptions.
    Task<> stopAndAwaitCancels();
    // Each engine does nothing while stopped.
    void syncNow() override;
    void dispose();

    const QString &bandId() const { return m_bandId; }
    SyncEngine &songs() { return m_songs; }
    SyncEngine &setlists() { return m_setlists; }
    SyncEngine &notes() { return m_notes; }

private:
    void onAuthState(const std::optional<QString> &uid);
    void onStatusChanged();
    void onSyncCompleted();
    void stampIfHealthy();
    void cancelArmedStamp();
    void bindMirror();

    const QString m_bandId;
    BandRemoteStores m_stores;
    Services m_services;
    EntitySyncRows<SongSyncState> m_songRows;
    EntitySyncRows<SetlistSyncState> m_setlistRows;
    EntitySyncRows<NoteSyncState> m_noteRows;
    SyncEngine m_songs;
    SyncEngine m_setlists;
    SyncEngine m_notes;
    OwnRoleMirror m_mirror;

    std::function<bool()> m_holdTest;
    std::optional<QString> m_uid;
    std::optional<QDateTime> m_lastSeenSyncedAt;
    bool m_firstSettled = false;
    std::optional<qint64> m_lastStampMillis;
    TimerHandle m_stampTimer;
    quint64 m_stampGeneration = 0;
    StreamSubscription m_authSubscription;
    Subscription m_statusSubscription;
};
