#pragma once

#include "common/async/task.h"
#include "records/band.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ActiveSyncController;
class BandSyncEngines;
class SyncNowController;

// Builds the sync engines of one cloud band, bound to the account; exists only while a cloud
// back end is wired.
using BandSyncEnginesFactory = std::function<std::unique_ptr<BandSyncEngines>(const QString &bandId)>;

// The app home's hold on the engines of the active cloud band: exactly one band's at a time,
// built through the factory when the band becomes active and disposed when it stops being so.
// While it holds engines it installs their sync-now as the sync-now handler and the stop, resume
// and quiesce hooks of the active sync; it clears both when it lets go.
class ActiveBandEngines {
public:
    // Without a factory no band syncs and the handler and hooks stay clear.
    ActiveBandEngines(BandSyncEnginesFactory factory, SyncNowController &syncNow, ActiveSyncController &activeSync);
    ~ActiveBandEngines();
    ActiveBandEngines(const ActiveBandEngines &) = delete;
    ActiveBandEngines &operator=(const ActiveBandEngines &) = delete;

    // The band the home shows; a cloud band gets engines of its own, any other none.
    void follow(const std::optional<Band> &band);

    BandSyncEngines *engines() const { return m_engines.get(); }

private:
    void release();

    BandSyncEnginesFactory m_factory;
    SyncNowController &m_syncNow;
    ActiveSyncController &m_activeSync;
    std::optional<QString> m_bandId;
    std::unique_ptr<BandSyncEngines> m_engines;
};
