#pragma once

#include "band/bands_request_order.h"
#include "band_rules/local_band_merge.h"
#include "common/async/life_guard.h"
#include "common/async/single_flight.h"
#include "common/async/task.h"
#include "data/repository/repositories.h"
#include "records/band.h"
#include "records/membership_role.h"
#include "settings/band_state.h"

#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class ActiveBandController;
class ActiveSyncController;
class AuthService;
class Clock;
class JoinApiClient;
class LocalIdentity;
class OneShotSignal;
class RemoteMemberStore;
class UnsyncedBandsController;
struct JoinApiBand;

// What the band service works with; all made once by start-up.
struct BandManagerServices {
    AuthService &auth;
    Repositories &repositories;
    JoinApiClient &joinApi;
    UnsyncedBandsController &unsynced;
    ActiveBandController &activeBand;
    ActiveSyncController &activeSync;
    // Who writes: every band and membership write is attributed to its updatedBy.
    LocalIdentity &identity;
    Clock &clock;
    // The shipped charts, to tell untouched sample songs from the user's.
    ShippedSamples shippedSamples;
};

// The one service that changes which bands exist on this device and which one is active: local
// bands, cloud bands through the join service, the merge of a local band into a cloud band, and
// the bootstrap after every sign-in that pulls the user's cloud bands into the library. It never
// touches sync engines itself: it stops and resumes them through the active-sync hooks.
//
// Roles are decided by the servers; this service only mirrors what they answer. Recovery of a
// lost session is a Google sign-in, and only for an account signed in with Google: for any other
// account an operation that needs a token fails with "Not signed in".
class BandManager {
public:
    static constexpr std::chrono::seconds kTokenWait{5};
    static constexpr std::chrono::seconds kDeleteRecoveryLimit{5};

    explicit BandManager(BandManagerServices services);
    ~BandManager();
    BandManager(const BandManager &) = delete;
    BandManager &operator=(const BandManager &) = delete;

    // The shipped charts, to tell untouched sample songs from the user's (merge offers use them too).
    const ShippedSamples &shippedSamples() const { return m.shippedSamples; }
    // Bands whose membership failed to carry over to the current account; in memory only.
    CarryOverFailuresController &carryOverFailures() { return m_carryOverFailures; }

    // Never fails. A call while a run is going shares it; with allowRecovery it queues one
    // follow-up run, skipped when the run it waited for succeeded.
    Task<> bootstrapFromCloud(bool allowRecovery = false);

    Task<Band> createLocalBand(QString name);
    // Puts a local band in the cloud under its own id.
    Task<Band> createBand(Band band, QString displayName, QString name);
    Task<Band> joinBand(QString code, QString displayName);
    Task<> renameBand(Band band, QString name);
    // Throws StateError "Only local-only bands can be renamed" for a band that syncs.
    Task<> renameLocalBand(Band band, QString name);
    Task<QString> rotateCode(Band band);
    // A band the service no longer knows (404 "not_found") is still deleted here.
    Task<> deleteBand(Band band);
    Task<> leaveBand(Band band, RemoteMemberStore &memberStore);
    Task<> switchTo(QString bandId);
    // Local, or a cloud band the service no longer lists for this user.
    bool isLocalOnly(const Band &band) const;
    // Moves every song that is not an untouched sample and every setlist that is not sample-only,
    // live and trashed, with the notes; in one transaction, so a failure moves nothing.
    Task<BandMergeCounts> mergeLocalBandInto(Band source, Band target);

    // Taken before an interactive sign-in replaces the account; none when it cannot be had.
    Task<std::optional<QString>> captureCarryOverToken();
    // Joins the bands the previous account had, and the last bootstrap flagged, as the new
    // account. Never fails; failures land in carryOverFailures.
    Task<> carryOverMemberships(std::optional<QString> previousIdToken, QString previousUid);

private:
    struct BootstrapRun;

    QString updatedBy() const;
    std::optional<QString> signedInUid() const;
    Task<std::vector<Band>> bandList();

    Task<std::optional<QString>> tryGetIdToken();
    // A recovery limit of 0 waits for the recovery sign-in as long as it takes.
    Task<std::optional<QString>> tokenOrRecover(std::chrono::milliseconds recoveryLimit);
    Task<QString> requireIdToken(std::chrono::milliseconds recoveryLimit = std::chrono::milliseconds(0));
    Task<> recoverSignIn();

    std::shared_ptr<OneShotSignal> startBootstrap(bool allowRecovery, std::shared_ptr<OneShotSignal> chainedBehind);
    Task<> runBootstrapFromCloud(bool allowRecovery);
    Task<std::optional<std::vector<JoinApiBand>>> fetchMyBands(QString idToken);
    Task<QString> bootstrapDisplayName();
    Task<> carryOver(QString previousIdToken, bool hasPreviousToken, QString previousUid);

    Task<Band> refreshServerFacts(Band band, QString code, QString name);
    Task<> upsertOwnMembership(QString bandId, QString displayName, MembershipRole role);
    Task<> markUnsynced(QString bandId);
    Task<> clearUnsynced(QString bandId);
    Task<> writeUnsyncedIds(QStringList ids);
    Task<> activate(QString bandId);
    Task<> activateAndPersist(std::vector<Band> bands);
    Task<bool> isActiveBand(Band band);
    Task<> promoteActiveBandAfterRemoval();
    Task<> adoptLocalNotes(Band band);
    Task<> reuniteNotes();

    BandManagerServices m;
    CarryOverFailuresController m_carryOverFailures;
    SingleFlight<void> m_recovery;
    std::shared_ptr<OneShotSignal> m_bootstrapInFlight;
    bool m_lastBootstrapSucceeded = false;
    // The bands the last run flagged unsynced, and who was signed in when it ended.
    std::optional<std::pair<QSet<QString>, QString>> m_lastBootstrap;
    BandsRequestOrder m_bandsRequests;
    LifeGuard m_life;
};

// "none" for no uid; a uid over 6 characters as "..." and its last 6.
QString redactUid(const std::optional<QString> &uid);
