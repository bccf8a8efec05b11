/*
 * Keeps the band-related state of the session: the active band, two sets of band ids, and the
 * hooks that reach the active band's sync. The load functions read a settings text and build a
 * controller from it. Id sets are stored as comma-separated text, and a set is written back only
 * by the controller for failed syncs, after a real change.
 */
#include "settings/band_state.h"

#include "data/repository/settings_repository.h"
#include "records/band.h"

namespace {
const QString kActiveBandKey = QStringLiteral("activeBandId");
const QString kUnsyncedKey = QStringLiteral("unsyncedBandIds");
const QString kSyncFailedKey = QStringLiteral("syncFailedBandIds");
} // namespace

Task<std::unique_ptr<ActiveBandController>> ActiveBandController::load(SettingsRepository &store)
{
    co_return std::make_unique<ActiveBandController>(co_await store.get(kActiveBandKey));
}

bool BandIdSetController::flag(const QString &bandId)
{
    // A duplicate leaves the holder untouched, so the false result also means that nothing needs
    // storing.
    if (contains(bandId))
        return false;
    // The change is made on a copy and set as a whole, so observers get a complete list.
    QStringList next = m_value.value();
    next << bandId;
    m_value.set(std::move(next));
    return true;
}

bool BandIdSetController::unflag(const QString &bandId)
{
    if (!contains(bandId))
        return false;
    QStringList next = m_value.value();
    next.removeAll(bandId);
    m_value.set(std::move(next));
    return true;
}

QStringList parseUnsyncedBandIds(const std::optional<QString> &text)
{
    if (!text)
        return {};
    QStringList ids;
    // "a,,b,a" gives a and b: the empty piece is skipped and the repeated id keeps its first
    // place. " b" would stay a different id from "b".
    for (const QString &piece : text->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!ids.contains(piece))
            ids << piece;
    }
    return ids;
}

Task<std::unique_ptr<UnsyncedBandsController>> UnsyncedBandsController::load(SettingsRepository &store)
{
    co_return std::make_unique<UnsyncedBandsController>(parseUnsyncedBandIds(co_await store.get(kUnsyncedKey)));
}

Task<std::unique_ptr<SyncFailedBandsController>> SyncFailedBandsController::load(SettingsRepository &store)
{
    QStringList ids = parseUnsyncedBandIds(co_await store.get(kSyncFailedKey));
    co_return std::make_unique<SyncFailedBandsController>(store, std::move(ids));
}

Task<> SyncFailedBandsController::markFailed(QString bandId)
{
    // The set changes in memory before the write is awaited, and an id already present causes no
    // write.
    if (flag(bandId))
        co_await store();
}

Task<> SyncFailedBandsController::clearFailed(QString bandId)
{
    if (unflag(bandId))
        co_await store();
}

Task<> SyncFailedBandsController::store()
{
    // The comma is the separator on reading too, so an id must not contain one. An empty set is
    // stored as empty text, which reads back as an empty set.
    co_await m_store.set(kSyncFailedKey, value().join(QLatin1Char(',')));
}

void ActiveSyncController::setHooks(BandHook stop, BandHook resume, QuiesceHook quiesce)
{
    m_stop = std::move(stop);
    m_resume = std::move(resume);
    m_quiesce = std::move(quiesce);
}

void ActiveSyncController::clearHooks()
{
    setHooks(nullptr, nullptr, nullptr);
}

void ActiveSyncController::stopActiveBand(const QString &bandId)
{
    // Without an installed hook the request does nothing.
    if (m_stop)
        m_stop(bandId);
}

void ActiveSyncController::resumeActiveBand(const QString &bandId)
{
    if (m_resume)
        m_resume(bandId);
}

Task<> ActiveSyncController::quiesceActiveBand()
{
    if (m_quiesce) {
        // The copy lives in this coroutine's frame, so the callable and its captures stay alive
        // across the await even if clearHooks runs meanwhile.
        const QuiesceHook quiesce = m_quiesce;
        co_await quiesce();
    }
}

bool bandSyncLastKnownFailed(const Band &band, bool inSyncFailedSet)
{
    return isServerBacked(band) && inSyncFailedSet;
}
