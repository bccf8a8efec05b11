#pragma once

#include "common/async/life_guard.h"
#include "common/async/one_shot_signal.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/observable/listeners.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SettingsRepository;
class SyncStatusController;

enum class CloudGuardState { undecided, armed, paused };

// Breaks a crash loop in the cloud work a launch starts by itself. Before that work starts a
// marker is armed in the settings; it is settled once the launch's bootstrap and backup have
// settled, after 30 seconds, or when the application leaves the foreground. A marker still armed
// at the next decision was a launch that died: a strike. Two strikes pause unattended cloud work
// for this build until an attended pass settles or another build runs.
class CloudLaunchGuard {
public:
    static constexpr std::chrono::seconds kMarkerWindow{30};

    // The running build's number; empty or a failure count as unreadable.
    using BuildNumberProvider = std::function<Task<QString>()>;

    CloudLaunchGuard(BuildNumberProvider buildNumber, SettingsRepository &settings, SyncStatusController &status, Clock &clock);
    // Stops being a source of the sync status.
    ~CloudLaunchGuard();
    CloudLaunchGuard(const CloudLaunchGuard &) = delete;
    CloudLaunchGuard &operator=(const CloudLaunchGuard &) = delete;

    CloudGuardState state() const { return m_state; }
    bool attendedPassRunning() const { return m_attendedPassRunning; }

    // Whether cloud work may start on its own for this sign-in; one decision per uid.
    Task<bool> mayRunUnattended(QString uid);
    // A cloud pass the user asked for; lifts a pause once it settles. Callers meanwhile share it.
    Task<> runAttendedPhase();
    void reportBootstrapSettled();
    void reportBackupSettled();
    void reportLeftResumed();
    // Forgets everything for a signed-out user; a failed write reaches the caller.
    Task<> clearForSignOut();

    // What an attended pass runs (start-up sets it).
    std::function<Task<>()> attendedAction;

    // Told of every state change, and whenever the state is set while an attended pass runs.
    [[nodiscard]] Subscription subscribe(std::function<void(const CloudGuardState &)> listener)
    {
        return m_listeners.add(std::move(listener));
    }

private:
    Task<bool> decide(LifeToken alive);
    void armMarker();
    void enterPaused(const QString &build);
    void settle();
    void settleIfBothResolved();
    void setState(CloudGuardState state);
    Task<> clearKeys(LifeToken alive);
    Task<> attendedPhase();

    BuildNumberProvider m_buildNumber;
    SettingsRepository &m_settings;
    SyncStatusController &m_status;
    Clock &m_clock;
    CloudGuardState m_state = CloudGuardState::undecided;
    int m_strikes = 0;
    std::optional<QString> m_trippedBuild;
    struct Decision;
    std::shared_ptr<Decision> m_decision;
    std::optional<QString> m_decisionUid;
    bool m_markerArmed = false;
    bool m_bootstrapSettled = false;
    bool m_backupSettled = false;
    bool m_attendedPassRunning = false;
    TimerHandle m_markerTimer;
    std::shared_ptr<Decision> m_attendedPhase;
    std::shared_ptr<OneShotSignal> m_pendingClear;
    Listeners<CloudGuardState> m_listeners;
    LifeGuard m_life;
};
