/*
 * Decides for each sign-in whether cloud work may start by itself, from three settings keys that
 * outlive a crash. decide() turns a marker left behind into a strike, then arms a new marker or
 * pauses; settle() takes the marker down and wipes strikes and trip. An attended pass arms the
 * same marker, so its settling is what lifts a pause. The members mirror the keys, and the
 * coroutines check a LifeToken after a wait before they touch them, as the guard may be gone by
 * then.
 */
#include "signin/cloud_launch_guard.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/settings_repository.h"
#include "sync/sync_status_controller.h"

#include <QScopeGuard>
#include <vector>

namespace {
// "true" while a marker is armed; anything else, or no value, reads as not pending.
const QString kPendingKey = QStringLiteral("cloud_guard.pending");
const QString kStrikesKey = QStringLiteral("cloud_guard.strikes");
// The build the pause belongs to: "unknown" if its number could not be read, empty once cleared.
const QString kTrippedBuildKey = QStringLiteral("cloud_guard.tripped_build");

// The keys in order (the library runs its writes one after another), all asked for before the
// first wait, so the settings table is not touched again once the writes are under way.
Task<> writeGuardKeys(SettingsRepository &settings, QList<std::pair<QString, QString>> values)
{
    std::vector<Task<>> writes;
    for (const auto &[key, value] : values)
        writes.push_back(settings.set(key, value));
    for (Task<> &write : writes)
        co_await write;
}
} // namespace

// A result many callers await: complete once, then read.
struct CloudLaunchGuard::Decision {
    OneShotSignal done;
    // Stays false when deciding throws or is abandoned, so a failure reads as "may not run".
    bool value = false;
};

CloudLaunchGuard::CloudLaunchGuard(BuildNumberProvider buildNumber, SettingsRepository &settings, SyncStatusController &status,
                                   Clock &clock)
    : m_buildNumber(std::move(buildNumber)), m_settings(settings), m_status(status), m_clock(clock)
{
}

CloudLaunchGuard::~CloudLaunchGuard()
{
    // Ended first, so that coroutines still waiting find a dead token and leave the members alone.
    m_life.end();
    m_status.reportStopped(this);
}

Task<bool> CloudLaunchGuard::mayRunUnattended(QString uid)
{
    // Callers with the same uid share one decision, even while it is still being made; another uid
    // or a sign-out starts a new one.
    if (!m_decision || m_decisionUid != uid) {
        m_decisionUid = uid;
        auto decision = std::make_shared<Decision>();
        m_decision = decision;
        // Guard, token and result are passed as parameters because captures would die with this
        // temporary lambda while its coroutine is still suspended.
        fireAndForget([](CloudLaunchGuard *guard, LifeToken alive, std::shared_ptr<Decision> result) -> Task<> {
            // Completes on a throw as well; otherwise a failed settings read would leave the
            // callers waiting forever.
            const auto done = qScopeGuard([result] { result->done.complete(); });
            result->value = co_await guard->decide(alive);
        }(this, m_life.token(), decision), QStringLiteral("Cloud launch guard"));
    }
    // A copy of its own, since a sign-out may reset m_decision during the wait; nothing of the
    // guard is touched afterwards.
    const std::shared_ptr<Decision> decision = m_decision;
    co_await decision->done.wait();
    co_return decision->value;
}

// Works through the stored trip, marker and strikes in that order. Two crashes in a row: the first
// next launch finds "true" and 0 strikes, makes it 1 and arms again; the one after finds "true"
// and 1, makes it 2, stores the trip and pauses.
Task<bool> CloudLaunchGuard::decide(LifeToken alive)
{
    SettingsRepository &settings = m_settings;
    // A sign-out may still be writing its cleared keys; reading before it ends could pick up the
    // old strikes.
    if (const std::shared_ptr<OneShotSignal> clear = m_pendingClear)
        co_await clear->wait();
    if (!alive)
        co_return false;
    std::optional<QString> running;
    try {
        const QString build = co_await m_buildNumber();
        if (!build.isEmpty())
            running = build;
    } catch (...) {
        logDebug(QStringLiteral("Cloud launch guard: build number unavailable: ") + describeException(std::current_exception()));
    }
    const std::optional<QString> stored = co_await settings.get(kTrippedBuildKey);
    if (!alive)
        co_return false;
    m_trippedBuild = stored && !stored->isEmpty() ? stored : std::nullopt;
    // Needs both numbers: a trip of "41" is cleared when "42" runs, but stays when the running
    // number is unreadable. After clearing, the reads below find no marker and no strikes.
    if (running && m_trippedBuild && *running != *m_trippedBuild) {
        // Another build runs now: it gets a fresh start.
        co_await clearKeys(alive);
        if (!alive)
            co_return false;
    }
    const std::optional<QString> pendingValue = co_await settings.get(kPendingKey);
    if (!alive)
        co_return false;
    const std::optional<QString> strikesValue = co_await settings.get(kStrikesKey);
    const bool pending = pendingValue == QStringLiteral("true");
    const int strikes = strikesValue.value_or(QStringLiteral("0")).toInt();
    if (!alive)
        co_return false;
    if (pending) {
        m_strikes = strikes + 1;
        // The strike is written before the marker is dropped: dying between the two may count it
        // twice but cannot lose it.
        const QList<std::pair<QString, QString>> struck{{kStrikesKey, QString::number(m_strikes)}, {kPendingKey, QStringLiteral("false")}};
        co_await writeGuardKeys(settings, struck);
    } else if (strikes == 0) {
        m_strikes = 0;
    } else if (!m_trippedBuild) {
        // The last launch left no marker and nothing is tripped, so a leftover strike is forgiven;
        // only launches dying in a row add up.
        m_strikes = 0;
        const QList<std::pair<QString, QString>> cleared{{kStrikesKey, QStringLiteral("0")}};
        co_await writeGuardKeys(settings, cleared);
    } else {
        m_strikes = strikes;
    }
    if (!alive)
        co_return false;
    if (m_strikes >= 2 && !m_trippedBuild) {
        // "unknown" differs from any real build number, so the first launch that can read its
        // number clears it.
        m_trippedBuild = running.value_or(QStringLiteral("unknown"));
        const QList<std::pair<QString, QString>> tripped{{kTrippedBuildKey, *m_trippedBuild}};
        co_await writeGuardKeys(settings, tripped);
        if (!alive)
            co_return false;
    }
    if (!m_trippedBuild) {
        // Armed before the answer is given, so the marker's write is asked for before the caller
        // starts its cloud work.
        armMarker();
        setState(CloudGuardState::armed);
        co_return true;
    }
    enterPaused(*m_trippedBuild);
    co_return false;
}

void CloudLaunchGuard::armMarker()
{
    // Reports from an earlier marker must not settle this one, so both halves start over.
    m_bootstrapSettled = false;
    m_backupSettled = false;
    m_markerArmed = true;
    fireAndForget(m_settings.set(kPendingKey, QStringLiteral("true")), QStringLiteral("Cloud launch guard"));
    m_markerTimer = m_clock.singleShot(kMarkerWindow, [this] { settle(); });
}

void CloudLaunchGuard::enterPaused(const QString &build)
{
    m_trippedBuild = build;
    // With no marker armed settle() returns at once, so late reports cannot lift the pause.
    m_markerArmed = false;
    m_attendedPassRunning = false;
    m_markerTimer.cancel();
    logDebug(QStringLiteral("Cloud launch guard: paused (strikes %1, build %2)").arg(m_strikes).arg(build));
    setState(CloudGuardState::paused);
}

void CloudLaunchGuard::settle()
{
    // Both reports, the timer and leaving the foreground may all end up here; the first one takes
    // the marker down and the others do nothing.
    if (!m_markerArmed)
        return;
    m_markerArmed = false;
    m_attendedPassRunning = false;
    m_markerTimer.cancel();
    // Read before the reset below, as they choose the keys to write: a launch without strikes or
    // trip writes just the marker.
    const bool hadStrikes = m_strikes != 0;
    const bool hadTrip = m_trippedBuild.has_value();
    m_strikes = 0;
    m_trippedBuild.reset();
    QList<std::pair<QString, QString>> values{{kPendingKey, QStringLiteral("false")}};
    if (hadStrikes)
        values.append({kStrikesKey, QStringLiteral("0")});
    if (hadTrip)
        values.append({kTrippedBuildKey, QString()});
    fireAndForget(writeGuardKeys(m_settings, values), QStringLiteral("Cloud launch guard"));
    setState(CloudGuardState::armed);
}

void CloudLaunchGuard::settleIfBothResolved()
{
    if (m_bootstrapSettled && m_backupSettled)
        settle();
}

void CloudLaunchGuard::reportBootstrapSettled()
{
    m_bootstrapSettled = true;
    settleIfBothResolved();
}

void CloudLaunchGuard::reportBackupSettled()
{
    m_backupSettled = true;
    settleIfBothResolved();
}

void CloudLaunchGuard::reportLeftResumed()
{
    settle();
}

void CloudLaunchGuard::setState(CloudGuardState state)
{
    if (state == CloudGuardState::paused)
        m_status.reportPaused(this);
    else
        m_status.reportStopped(this);
    if (state == m_state)
        return;
    // Stored before delivery, because a listener may read state() back.
    m_state = state;
    m_listeners.deliver(state);
}

Task<> CloudLaunchGuard::clearKeys(LifeToken alive)
{
    const QList<std::pair<QString, QString>> values{
        {kPendingKey, QStringLiteral("false")}, {kStrikesKey, QStringLiteral("0")}, {kTrippedBuildKey, QString()}};
    co_await writeGuardKeys(m_settings, values);
    if (!alive)
        co_return;
    // Reached only when the writes succeeded; a failing one throws past this and leaves the
    // members as they were.
    m_strikes = 0;
    m_trippedBuild.reset();
}

Task<> CloudLaunchGuard::clearForSignOut()
{
    // The marker is taken down before the first wait, so that a timer or a late report cannot arm
    // the state again while the keys are being cleared.
    m_markerTimer.cancel();
    m_markerArmed = false;
    m_attendedPassRunning = false;
    m_decision.reset();
    m_decisionUid.reset();
    const LifeToken alive = m_life.token();
    const auto clear = std::make_shared<OneShotSignal>();
    m_pendingClear = clear;
    // Runs on a failed write too, or the next decision would wait forever. The member is reset
    // only if a second sign-out has not put its own signal there.
    const auto released = qScopeGuard([this, alive, clear] {
        clear->complete();
        if (alive && m_pendingClear == clear)
            m_pendingClear.reset();
    });
    co_await clearKeys(alive);
    if (alive)
        setState(CloudGuardState::undecided);
}

Task<> CloudLaunchGuard::runAttendedPhase()
{
    std::shared_ptr<Decision> phase = m_attendedPhase;
    if (!phase) {
        phase = std::make_shared<Decision>();
        m_attendedPhase = phase;
        fireAndForget([](CloudLaunchGuard *guard, LifeToken alive, std::shared_ptr<Decision> running) -> Task<> {
            co_await guard->attendedPhase();
            running->done.complete();
            // Once the pass is over, the next call starts a new one instead of joining this.
            if (alive && guard->m_attendedPhase == running)
                guard->m_attendedPhase.reset();
        }(this, m_life.token(), phase), QStringLiteral("Cloud launch guard"));
    }
    // The pass may have ended already; its completion still tells.
    co_await phase->done.wait();
}

Task<> CloudLaunchGuard::attendedPhase()
{
    // A crash in a pass the user asked for counts as well: with a trip stored and 2 strikes, the
    // next launch makes it 3 and stays paused.
    armMarker();
    auto decided = std::make_shared<Decision>();
    decided->value = true;
    decided->done.complete();
    // An answer that is ready at once: a later question for the same uid gets true without reading
    // the keys or arming again.
    m_decision = decided;
    // Outlasts the action itself; settling, a pause or a sign-out ends it.
    m_attendedPassRunning = true;
    if (attendedAction) {
        try {
            co_await attendedAction();
        } catch (...) {
            logDebug(QStringLiteral("Cloud launch guard: attended pass failed: ") + describeException(std::current_exception()));
        }
    }
}
