#pragma once

#include "common/async/generation.h"
#include "common/async/one_shot_signal.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/json.h"
#include "common/observable/stream.h"
#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "sync/document_map.h"
#include "sync/field_merge.h"
#include "sync/push_confirmations.h"
#include "sync/row_errors.h"
#include "sync/snapshot_connectivity.h"
#include "sync/sync_conflict.h"
#include "sync/sync_fields.h"
#include "sync/sync_row_store.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AuthService;
class RemoteEntityStore;
class SettingsRepository;
class SyncStatusController;

// Keeps one kind of record (songs, setlists or notes) of one cloud band converged between the
// local sync store and the cloud. Pending rows are pushed as merge writes of their changed
// fields and proved by a server read-back before their base moves; cloud documents arrive in
// batches that are merged three-way into the rows and written with a compare-and-set per row.
//
// Everything runs on the UI thread as chained steps. Each step holds the generation it began
// in and, after every wait, stops without touching anything once a stop (or the engine's end)
// moved the generation on. Failures end in the push errors, the quarantine or the sync status,
// never in the caller: each is logged with the band id and shown only as a user sentence.
class SyncEngine {
public:
    static constexpr std::chrono::seconds kRetryDelay{30};
    static constexpr std::chrono::seconds kResubscribeDelay{30};
    static constexpr std::chrono::seconds kCacheOnlyGrace{30};
    static constexpr std::chrono::seconds kPushLegTimeout{120};
    static constexpr int kMaxPullRecoveries = 5;
    // A first push of a large library goes this many rows at a time.
    static constexpr qsizetype kMaxPushesInFlight = 256;

    struct Options {
        // Fields whose change is work and moves the credit to the writer.
        QStringList attributionFields;
        // None: deepWorkChanged.
        WorkChanged workChanged;
        // Told of work a merge discarded; none: nobody keeps it.
        ConflictHandler onConflict;
    };

    SyncEngine(QString bandId, RemoteEntityStore &remote, SettingsRepository &settings, SyncStatusController &status,
               SyncRowStore &local, QStringList fieldList, Clock &clock, Options options = {});
    ~SyncEngine();
    SyncEngine(const SyncEngine &) = delete;
    SyncEngine &operator=(const SyncEngine &) = delete;

    // Starts on every signed-in event unless the hold test answers true; stops when signed out.
    void bindAuth(AuthService &auth, std::function<bool()> holdTest);
    // Both idempotent; a stopped engine can start again.
    void start();
    void stop();
    // While running: sweeps the pending rows and takes the whole cloud set again.
    void syncNow();
    // Stops and ends the auth binding.
    void dispose();

    bool isRunning() const { return m_running; }
    const QString &bandId() const { return m_bandId; }
    // Finishes when the subscriptions the last stop cancelled have let go.
    Task<> cancelsDone() const { return m_cancelsDone.wait(); }

private:
    using GenerationPtr = std::shared_ptr<Generation>;

    // What a batch's documents without a local row are checked against.
    struct TombstoneContext {
        QDateTime horizon;
        // The band's purge receipts since the horizon, read on first need, once per batch.
        std::shared_ptr<std::optional<QSet<QString>>> purgeReceipts;
    };

    // The planned write of one document, and the work its merge discarded.
    struct Plan {
        MergedWrite write;
        std::optional<SyncConflict> conflict;
    };

    // One batch of cloud documents on its way into the rows.
    struct Batch {
        // The ids of the documents removed, in the batch's order.
        QStringList removals;
        // The documents that hold fields, in the batch's order, and those of them still to plan.
        std::vector<std::pair<QString, Json>> upserts;
        std::vector<std::size_t> toPlan;
        // The rows the batch names, read once; a row that goes leaves.
        QHash<QString, SyncRow> rows;
        std::vector<MergedWrite> writes;
        std::vector<SyncConflict> conflicts;
        std::size_t purges = 0;
        std::size_t planFailures = 0;
        // A removal left a row that holds work the server lacks.
        bool kept = false;
        RowErrors quarantine;
        std::exception_ptr firstError;
    };

    // Listening.
    void listenRemote();
    void listenConnectivity();
    void onConnectivity(const SnapshotConnectivity &value);
    void onConnectivityError(std::exception_ptr error);
    void onRemoteError(std::exception_ptr error);
    void armCacheOnlyGrace();
    void setOffline(bool offline, const QString &reason);
    void scheduleResubscribe();
    void schedulePullRecovery();

    // Reporting.
    void reportError(std::exception_ptr error);
    void reportSettled(bool completed);

    // Pushing.
    void scheduleSweep();
    Task<> sweepDirty(GenerationPtr generation, quint64 ticket);
    Task<> pushOne(SyncRow row, GenerationPtr generation, quint64 ticket);
    Task<bool> writeAndConfirm(SyncRow &row, bool recreate, std::optional<QByteArray> onVersion, GenerationPtr generation, quint64 ticket);
    Task<std::optional<Json>> writeAndReadBack(const SyncRow &row, const Json &pushed, std::optional<QByteArray> onVersion,
                                               GenerationPtr generation, quint64 ticket);
    Task<> takeUnconfirmedWrite(const SyncRow &row, const Json &pushed, std::optional<QByteArray> readVersion, GenerationPtr generation,
                                quint64 ticket);
    Task<> takeRemovalHeardDuringPush(QString id, GenerationPtr generation, quint64 ticket);
    void pushAgainOverNewerVersion(const QString &id);
    void keepFailedPush(const QString &id, const Json &fields, std::exception_ptr error);
    void finishPush(const QString &id, quint64 sweepsAtStart);
    Json changedFields(const SyncRow &row) const;
    bool missesSyncFields(const Json &document) const;
    bool carriesVersion(const Json &document, const Json &base) const;
    template<typename T>
    Task<T> awaitPushLeg(Task<T> leg, QString rowId, QString legName);
    Task<> confirmPushed(SyncRow row, Json readBack, GenerationPtr generation, quint64 ticket);
    void scheduleRetry();

    // A list the remote store delivered; the first of a listen is the whole set.
    struct RemoteBatch {
        DocumentList documents;
        bool wholeSet = false;
    };

    // Pulling.
    void enqueueRemoteBatch(DocumentList documents, bool wholeSet);
    Task<> drainBatches(GenerationPtr generation, quint64 ticket);
    Task<> applyBatch(RemoteBatch remote, GenerationPtr generation, quint64 ticket);
    Task<> applyDocuments(DocumentList documents, GenerationPtr generation, quint64 ticket);
    Task<RowErrors> takeMissingRowsAsRemovals(DocumentList &documents, GenerationPtr generation, quint64 ticket);
    void failPull(std::exception_ptr error);
    void takeEmptySet();
    QStringList splitBatch(const DocumentList &documents, Batch &batch) const;
    Task<> takeRemovals(Batch &batch, GenerationPtr generation, quint64 ticket);
    Task<> planUpserts(Batch &batch, TombstoneContext context, GenerationPtr generation, quint64 ticket);
    Task<QSet<QString>> writeBatch(Batch &batch, GenerationPtr generation, quint64 ticket);
    Task<> mergeChangedRowsAgain(Batch &batch, QSet<QString> changed, TombstoneContext context, GenerationPtr generation, quint64 ticket);
    void finishBatch(const Batch &batch);
    void quarantineInBatch(Batch &batch, const QString &id, std::exception_ptr error) const;
    Task<std::optional<Plan>> planRemoteDoc(QString id, Json remote, std::optional<SyncRow> row, TombstoneContext context,
                                            GenerationPtr generation, quint64 ticket);
    Task<QSet<QString>> applyWritesIndividually(Batch &batch, GenerationPtr generation, quint64 ticket);
    Task<> applyRemoteDoc(QString id, Json remote, std::optional<TombstoneContext> context, GenerationPtr generation, quint64 ticket,
                          std::optional<std::optional<Json>> expectedBase = std::nullopt);
    Task<> applyReadDocument(SyncRow pushedRow, Json remote, GenerationPtr generation, quint64 ticket);
    bool takeServerVersionIfOlder(const SyncRow &row, const Json &remote, GenerationPtr generation, quint64 ticket);
    Task<> mergeServerVersion(QString id, Json agreed, GenerationPtr generation, quint64 ticket);
    Task<> keepLandedBase(SyncRow pushedRow, Json pushed, GenerationPtr generation, quint64 ticket);
    Task<> recordCreatePushes(std::vector<SyncRow> &rows, GenerationPtr generation, quint64 ticket);
    Task<std::optional<Json>> keepPushRecorded(SyncRow row, Json pushed, GenerationPtr generation, quint64 ticket);
    Task<bool> skipTombstone(QString id, Json remote, TombstoneContext context, GenerationPtr generation, quint64 ticket);
    Task<bool> purgeRemoved(QString id, GenerationPtr generation, quint64 ticket);
    bool listenShowedWrite(const SyncRow &row) const;
    bool holdsWorkTheServerLacks(const SyncRow &row) const;
    void keepRemovedRow(const SyncRow &row) const;
    Task<> reportConflict(SyncConflict conflict);
    MergeResult mergeRow(const SyncRow &row, const Json &complete) const;
    std::optional<Json> mergeBase(const SyncRow &row, const Json &remote, QStringList &undecided) const;
    std::optional<Json> sentBeforeThisRun(const SyncRow &row, const Json &remote, QStringList &undecided) const;
    static void takeSentPush(Json &base, const Json &pushed, const SyncRow &row, const Json &remote, QStringList &undecided);
    Json baseAfterMerge(const SyncRow &row, const Json &remote) const;
    // Whether the row holds a version it last agreed with the cloud: not for a row never synced.
    static bool agreedBase(const SyncRow &row);
    // That version, or for a row never synced the fields its recorded whole-row push sent; inside
    // the row, none when it has neither.
    static const Json *knownBase(const SyncRow &row);
    Json withMissingFieldsKept(const Json &remote, const SyncRow &row) const;

    const QString m_bandId;
    RemoteEntityStore &m_remote;
    SettingsRepository &m_settings;
    SyncStatusController &m_status;
    SyncRowStore &m_local;
    const QStringList m_fieldList;
    Clock &m_clock;
    const Options m_options;

    GenerationPtr m_generation = std::make_shared<Generation>();
    bool m_running = false;
    // Names this run's pushes in the bases that record them; new at every start.
    QString m_run;
    bool m_sweeping = false;
    bool m_sweepAgain = false;
    // Sweeps begun so far: a push that saw one begin was passed by it.
    quint64 m_sweeps = 0;
    // A sweep waits for room: the last one left rows for want of it, or one was asked for while
    // pushes filled more than half of it.
    bool m_sweepOwed = false;
    QSet<QString> m_inFlight;
    // Rows in flight whose write the server took, until their push ends.
    QSet<QString> m_written;
    // Of those, the rows whose removal was heard meanwhile: older than the write or newer, the
    // push's end asks the server.
    QSet<QString> m_removedInFlight;
    // The last push of each row, while it is in flight or after it failed without knowing whether
    // the write landed: the fields it sent, and the base the row held when it read the document.
    struct Pushing {
        Json fields;
        std::optional<Json> madeOn;
        // It failed: its write may have landed with the answer lost, as one an earlier run sent.
        bool failed = false;
    };
    QHash<QString, Pushing> m_pushing;
    RowErrors m_pushErrors;
    // The fields of rows whose push failed: pushed again with the retry, or once they change.
    QHash<QString, Json> m_awaitingRetry;
    RowErrors m_quarantine;
    std::exception_ptr m_lastPullError;
    int m_pullRecoveries = 0;
    std::optional<bool> m_offline;
    TimerHandle m_retryTimer;
    TimerHandle m_resubscribeTimer;
    TimerHandle m_graceTimer;
    std::deque<RemoteBatch> m_batches;
    bool m_applyingBatches = false;
    OneShotSignal m_cancelsDone = OneShotSignal::completed();
    // Read once for the engine's life, also when absent.
    std::optional<std::optional<QDateTime>> m_migrationCutoff;
    PushConfirmations m_confirmations;

    StreamSubscription m_authSubscription;
    WatchedPtr<qint64> m_dirtyCount;
    Subscription m_dirtyCountSubscription;
    StreamSubscription m_remoteSubscription;
    StreamSubscription m_connectivitySubscription;
    // Which listen a delivery belongs to: deliveries of an earlier one are ignored.
    quint64 m_remoteListen = 0;
    // The current listen has not delivered its first list yet.
    bool m_awaitingWholeSet = false;
    quint64 m_connectivityListen = 0;
};
