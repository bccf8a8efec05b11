#pragma once

#include "common/async/completion.h"
#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/observable/value_holder.h"
#include "shell/home/first_run_phase.h"

#include <chrono>
#include <functional>
#include <memory>

class ActiveBandController;
class BandRepository;
class FirstRunCoachTour;
class FirstRunSeeding;
class LocalIdentity;
class PendingLinkValue;
class SettingsRepository;

// The app home's first-run flow: decides whether the install is new; on a new install seeds the
// tour library and shows the welcome while the library is prepared (seeded, then waited for, at
// most ten seconds, until it has rendered the seeded songs), and reveals it once both the welcome
// has closed and the preparation is over. Work still running when the gate goes away stops
// touching it.
class HomeGate {
public:
    struct Services {
        SettingsRepository &settings;
        BandRepository &bands;
        ActiveBandController &activeBand;
        LocalIdentity &identity;
        Clock &clock;
        FirstRunSeeding *seeding = nullptr; // none: a first run cannot seed the tour
        // Shows the first-run welcome over the pending preparation of the library and completes
        // once it has closed; none: the library is revealed when prepared.
        std::function<Task<>(Task<> preparation)> welcome;
        FirstRunCoachTour *coachTour = nullptr; // started once a first run has revealed its library
        // A join code and a file handed over by links; either one pending at the reveal holds
        // the tour back. None: no links arrive.
        PendingLinkValue *pendingJoinCode = nullptr;
        PendingLinkValue *pendingImportFile = nullptr;
    };

    static constexpr std::chrono::seconds kRevealCap{10};
    static constexpr int kTourSeedVersion = 5;

    explicit HomeGate(Services services);
    ~HomeGate();
    HomeGate(const HomeGate &) = delete;
    HomeGate &operator=(const HomeGate &) = delete;

    // Starts the first-run decision; not awaited.
    void start();

    ValueHolder<FirstRunPhase> &phase() { return m_phase; }
    bool tourSeededThisRun() const { return m_tourSeededThisRun; }

    // Brings a library seeded by an older version up to the current tour content; not awaited.
    void upgradeTourContent();

    LifeToken lifeToken() const { return m_life.token(); }

    // The library reports how many songs it has rendered; enough of them end the warm wait.
    void libraryRendered(int count);
    // A failing band list ends the warm wait as well.
    void libraryFailed();

private:
    OwnedTask<> decide();
    OwnedTask<bool> isVirginInstall();
    OwnedTask<> welcome();
    OwnedTask<> prepareLibrary();
    Task<> upgradeTourContentNow();
    void advance(FirstRunPhase next);
    void warmed();

    Services m_services;
    ValueHolder<FirstRunPhase> m_phase{FirstRunPhase::deciding};
    bool m_tourSeededThisRun = false;
    int m_expectedTourSongs = 0;
    bool m_warmPending = false;
    Completion<bool> m_libraryWarm;
    TimerHandle m_revealCap;
    LifeGuard m_life;
};
