/*
 * Folds the sync states of several sources into one status for the listeners. Each source, keyed
 * by its pointer, has a record; the report methods change that record, and recompute() then
 * derives the status afresh from all of them. The offline flag is kept apart from the phase, so
 * reporting a new phase does not clear it.
 */
#include "sync/sync_status_controller.h"

#include "common/clock.h"
#include "common/errors.h"

SyncStatusController::SyncStatusController(const Clock &clock) : m_clock(clock) {}

void SyncStatusController::report(const void *source, SyncPhase phase, std::optional<QString> message)
{
    SourceStatus &record = m_sources[source];
    record.phase = phase;
    record.message = std::move(message);
    record.hasReported = true;
    record.sequence = ++m_reports;
    recompute();
}

void SyncStatusController::reportSyncing(const void *source)
{
    report(source, SyncPhase::syncing);
}

void SyncStatusController::reportSynced(const void *source)
{
    // The time is set before report(), so the status delivered from there already carries it. A
    // source marked offline leaves the old time standing.
    const auto it = m_sources.constFind(source);
    if (it == m_sources.constEnd() || !it->offline)
        m_status.lastSyncedAt = QDateTime::fromMSecsSinceEpoch(m_clock.nowUtcMillis(), Qt::UTC);
    report(source, SyncPhase::idle);
}

void SyncStatusController::reportHealthy(const void *source)
{
    // A source in the middle of syncing keeps that phase; one in error or paused returns to idle.
    const auto it = m_sources.constFind(source);
    if (it == m_sources.constEnd() || it->phase != SyncPhase::syncing)
        report(source, SyncPhase::idle);
}

void SyncStatusController::reportError(const QString &message, const void *source)
{
    report(source, SyncPhase::error, message);
}

void SyncStatusController::reportOffline(bool offline, const void *source)
{
    auto it = m_sources.find(source);
    if (it == m_sources.end()) {
        // The new record leaves hasReported unset, since connectivity alone is not a sync report.
        it = m_sources.insert(source, SourceStatus{.sequence = ++m_reports});
    } else if (it->offline == offline) {
        return;
    }
    it->offline = offline;
    recompute();
}

void SyncStatusController::reportPaused(const void *source)
{
    report(source, SyncPhase::paused);
}

void SyncStatusController::reportStopped(const void *source)
{
    if (m_sources.remove(source) > 0)
        recompute();
}

bool SyncStatusController::hasReported(const void *source) const
{
    const auto it = m_sources.constFind(source);
    return it != m_sources.constEnd() && it->hasReported;
}

void SyncStatusController::recompute()
{
    bool someOffline = false;
    bool paused = false;
    qsizetype reported = 0;
    SyncPhase phase = SyncPhase::idle;
    std::optional<QString> message;
    quint64 latestError = 0;
    for (const SourceStatus &record : std::as_const(m_sources)) {
        someOffline = someOffline || record.offline;
        if (record.hasReported)
            ++reported;
        switch (record.phase) {
        case SyncPhase::paused:
            paused = true;
            break;
        case SyncPhase::error:
            phase = SyncPhase::error;
            // The newest error supplies the message whatever the visiting order: with sequences 4
            // and 7, the message of 7 wins.
            if (record.sequence >= latestError) {
                latestError = record.sequence;
                message = record.message;
            }
            break;
        case SyncPhase::syncing:
            if (phase == SyncPhase::idle)
                phase = SyncPhase::syncing;
            break;
        case SyncPhase::idle:
        case SyncPhase::offline:
            break;
        }
    }
    // The precedence is paused, error, offline, syncing, idle: one source syncing and another
    // offline gives offline.
    if (someOffline && phase != SyncPhase::error)
        phase = SyncPhase::offline;
    if (paused) {
        phase = SyncPhase::paused;
        message.reset();
    }
    if (phase != SyncPhase::error)
        message.reset();
    m_status.phase = phase;
    m_status.message = std::move(message);

    // The counts are compared too, so listeners hear of a source's first report or removal even
    // when the status is equal.
    if (m_status == m_notified && m_sources.size() == m_notifiedSources && reported == m_notifiedReported)
        return;
    m_notified = m_status;
    m_notifiedSources = m_sources.size();
    m_notifiedReported = reported;
    m_listeners.deliver(m_status);
}

QString friendlySyncErrorText(const QString &errorText)
{
    // Lowercased to match the patterns below, so "PERMISSION_DENIED" counts as a refusal.
    const QString text = errorText.toLower();
    for (const char *refused : {"permission-denied", "permission_denied", "insufficient permissions", "rejected write"}) {
        if (text.contains(QLatin1String(refused)))
            return kSyncRejectedMessage;
    }
    return kSyncUnfinishedMessage;
}

QString friendlySyncError(std::exception_ptr error)
{
    return friendlySyncErrorText(describeException(error));
}
