/*
 * Keeps the engines of the band on show in step with follow(): a change of cloud band id tears
 * down the old engines, builds new ones and points the sync-now handler and the active-sync hooks
 * at them.
 */
#include "sync/active_band_engines.h"

#include "settings/band_state.h"
#include "sync/band_sync_engines.h"
#include "sync/sync_now_controller.h"

ActiveBandEngines::ActiveBandEngines(BandSyncEnginesFactory factory, SyncNowController &syncNow, ActiveSyncController &activeSync)
    : m_factory(std::move(factory)), m_syncNow(syncNow), m_activeSync(activeSync)
{
}

ActiveBandEngines::~ActiveBandEngines()
{
    release();
}

void ActiveBandEngines::follow(const std::optional<Band> &band)
{
    const std::optional<QString> bandId = band && isServerBacked(*band) ? std::optional(band->id()) : std::nullopt;
    // Compares ids, so an edited record of the same band leaves its running engines alone.
    if (bandId == m_bandId)
        return;
    release();
    m_bandId = bandId;
    if (!bandId || !m_factory)
        return;
    m_engines = m_factory(*bandId);
    if (!m_engines)
        return;
    BandSyncEngines *engines = m_engines.get();
    m_syncNow.setHandler(engines);
    m_activeSync.setHooks(
        [engines](const QString &id) {
            // The hooks may be asked about some other band, which must not stop or start this one.
            if (id == engines->bandId())
                engines->stop();
        },
        [engines](const QString &id) {
            if (id == engines->bandId())
                engines->start();
        },
        [engines] { return engines->stopAndAwaitCancels(); });
}

void ActiveBandEngines::release()
{
    if (!m_engines) {
        m_bandId.reset();
        return;
    }
    // The handler and hooks hold a raw pointer to the engines, so they are cleared before the
    // engines are destroyed.
    m_syncNow.setHandler(nullptr);
    m_activeSync.clearHooks();
    m_engines->dispose();
    m_engines.reset();
    m_bandId.reset();
}
