#pragma once

#include "common/observable/listeners.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

class Clock;

// The phases of sync, in this order; the status of many sources folds to the first that applies
// of paused, error, offline, syncing, idle.
enum class SyncPhase { idle, syncing, offline, error, paused };

// The one sync status the application shows.
struct SyncStatus {
    SyncPhase phase = SyncPhase::idle;
    // Only with the error phase: the user sentence of the latest error report.
    std::optional<QString> message;
    // The last completed sync of a source that was not offline; kept for the whole run.
    std::optional<QDateTime> lastSyncedAt;

    bool operator==(const SyncStatus &) const = default;
};

// Folds what many sources report (the sync engines, the cloud launch guard; any object, by
// identity) into the one observable status. Listeners are told synchronously, inside the report
// that changed the phase, the message, the last sync time, the number of sources or the number
// that have reported.
class SyncStatusController {
public:
    explicit SyncStatusController(const Clock &clock);

    const SyncStatus &status() const { return m_status; }
    SyncPhase phase() const { return m_status.phase; }
    const std::optional<QString> &message() const { return m_status.message; }
    const std::optional<QDateTime> &lastSyncedAt() const { return m_status.lastSyncedAt; }

    void reportSyncing(const void *source);
    // Completed a sync: the last sync time moves to now unless the source is offline.
    void reportSynced(const void *source);
    // Idle without completing anything new; a source that is syncing stays so.
    void reportHealthy(const void *source);
    void reportError(const QString &message, const void *source);
    void reportOffline(bool offline, const void *source);
    void reportPaused(const void *source);
    // Forgets the source.
    void reportStopped(const void *source);
    bool hasReported(const void *source) const;

    [[nodiscard]] Subscription subscribe(Listeners<SyncStatus>::Callback callback) { return m_listeners.add(std::move(callback)); }
    void subscribe(QObject *owner, Listeners<SyncStatus>::Callback callback) { m_listeners.add(owner, std::move(callback)); }

private:
    struct SourceStatus {
        SyncPhase phase = SyncPhase::idle;
        std::optional<QString> message;
        bool offline = false;
        bool hasReported = false;
        quint64 sequence = 0;
    };

    void report(const void *source, SyncPhase phase, std::optional<QString> message = std::nullopt);
    void recompute();

    const Clock &m_clock;
    QHash<const void *, SourceStatus> m_sources;
    quint64 m_reports = 0;
    SyncStatus m_status;
    // What the listeners were last told, beyond the status itself.
    SyncStatus m_notified;
    qsizetype m_notifiedSources = 0;
    qsizetype m_notifiedReported = 0;
    Listeners<SyncStatus> m_listeners;
};

// The user sentence for any sync failure: refused writes get the first sentence, everything else
// the second. Raw errors never reach the screen.
QString friendlySyncError(std::exception_ptr error);
QString friendlySyncErrorText(const QString &errorText);

inline const QString kSyncRejectedMessage =
    QStringLiteral("Some changes weren't accepted by your band's server. They're safe on this device and StageQuire keeps retrying.");
inline const QString kSyncUnfinishedMessage =
    QStringLiteral("Sync did not finish. Your changes are safe on this device and StageQuire keeps retrying.");
