#pragma once

#include "common/async/task.h"
#include "common/observable/value_holder.h"
#include "data/repository/band_sync_eligibility.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Band;
class SettingsRepository;

// The id of the active band; its writers store "activeBandId" themselves.
class ActiveBandController {
public:
    explicit ActiveBandController(std::optional<QString> initial = std::nullopt) : m_value(std::move(initial)) {}

    static Task<std::unique_ptr<ActiveBandController>> load(SettingsRepository &store);

    const std::optional<QString> &value() const { return m_value.value(); }
    void set(std::optional<QString> bandId) { m_value.set(std::move(bandId)); }
    ValueHolder<std::optional<QString>> &changes() { return m_value; }

private:
    ValueHolder<std::optional<QString>> m_value;
};

// A set of band ids in insertion order; every change replaces the whole set.
class BandIdSetController {
public:
    explicit BandIdSetController(QStringList initial = {}) : m_value(std::move(initial)) {}

    const QStringList &value() const { return m_value.value(); }
    bool contains(const QString &bandId) const { return m_value.value().contains(bandId); }
    // Adds an absent id (notifies); true when the set changed.
    bool flag(const QString &bandId);
    // Removes a present id (notifies); true when the set changed.
    bool unflag(const QString &bandId);
    ValueHolder<QStringList> &changes() { return m_value; }

private:
    ValueHolder<QStringList> m_value;
};

// Splits at every ","; empty pieces are dropped, the others kept untrimmed.
QStringList parseUnsyncedBandIds(const std::optional<QString> &text);

// Cloud bands the join service no longer lists for this user; stored by the band service.
class UnsyncedBandsController : public BandIdSetController {
public:
    using BandIdSetController::BandIdSetController;
    static Task<std::unique_ptr<UnsyncedBandsController>> load(SettingsRepository &store);
};

// Bands whose last sync failed; this controller stores the set on every change.
class SyncFailedBandsController : public BandIdSetController {
public:
    SyncFailedBandsController(SettingsRepository &store, QStringList initial)
        : BandIdSetController(std::move(initial)), m_store(store)
    {
    }
    static Task<std::unique_ptr<SyncFailedBandsController>> load(SettingsRepository &store);

    // A failed write leaves the set changed in memory; the next write stores it whole.
    Task<> markFailed(QString bandId);
    Task<> clearFailed(QString bandId);

private:
    Task<> store();

    SettingsRepository &m_store;
};

// Cloud bands whose membership did not carry over to the current account; never stored.
class CarryOverFailuresController : public BandIdSetController {};

// Lets the band service and the exit observer stop, resume and quiesce the active band's sync
// without knowing the sync engines; the app home installs the hooks while it holds engines.
class ActiveSyncController {
public:
    using BandHook = std::function<void(const QString &bandId)>;
    using QuiesceHook = std::function<Task<>()>;

    void setHooks(BandHook stop, BandHook resume, QuiesceHook quiesce);
    void clearHooks();

    void stopActiveBand(const QString &bandId);
    void resumeActiveBand(const QString &bandId);
    Task<> quiesceActiveBand();

private:
    BandHook m_stop;
    BandHook m_resume;
    QuiesceHook m_quiesce;
};

// A remembered sync failure counts only for a cloud band.
bool bandSyncLastKnownFailed(const Band &band, bool inSyncFailedSet);
