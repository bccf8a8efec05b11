#include "shell/home/home_gate.h"

#include "band_rules/pending_link_holders.h"
#include "common/async/fire_and_forget.h"
#include "common/async/run_once.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/band_repository.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/settings_repository.h"
#include "import/first_run_seeding.h"
#include "settings/band_state.h"
#include "shell/tour/model/first_run_coach_tour.h"

namespace {

const QString kTourSeeded = QStringLiteral("first_run_tour_seeded");
const QString kTourPromptDone = QStringLiteral("first_run_tour_prompt_done");
const QString kWelcomeDone = QStringLiteral("first_run_welcome_done");
const QString kTourSeedVersionKey = QStringLiteral("first_run_tour_seed_version");
const QString kActiveBandId = QStringLiteral("activeBandId");

bool holdsLink(const PendingLinkValue *holder)
{
    return holder != nullptr && holder->value().has_value();
}

QString errorWithStack(std::exception_ptr error)
{
    // The stack is not kept with C++ exceptions; the line break stays where it would follow.
    return describeException(error) + QStringLiteral("\n");
}

// One caller's wait for the shared preparation; holding the share keeps it alive for the wait.
Task<> awaitPreparation(std::shared_ptr<RunOnce<>> preparation, std::function<Task<>()> prepare)
{
    co_await preparation->run(std::move(prepare));
}

} // namespace

HomeGate::HomeGate(Services services) : m_services(services) {}

HomeGate::~HomeGate()
{
    m_life.end();
    // A preparation still waiting for the library ends and finds the gate gone.
    m_libraryWarm.complete(false);
}

void HomeGate::start()
{
    fireAndForget(decide(m_life.token()), QStringLiteral("first-run decision"));
}

void HomeGate::advance(FirstRunPhase next)
{
    if (next > m_phase.value())
        m_phase.set(next);
}

// Reads only the gate's services after each wait, and only while the gate lives. The seeded
// flag is stored before the seeding, which writes its bands and the active band in one
// transaction: a flag without any band, active band or welcome is a seeding that never
// committed, and the library is seeded again.
Task<bool> HomeGate::isVirginInstall(LifeToken alive)
{
    const Services services = m_services;
    const bool seededBefore = co_await services.settings.getBool(kTourSeeded) == true;
    if (!alive)
        co_return false;
    if (co_await services.settings.get(kActiveBandId) || !alive)
        co_return false;
    if (co_await services.settings.getBool(kWelcomeDone) == true || !alive)
        co_return false;
    const std::vector<Band> bands = co_await firstValue(services.bands.watchAll());
    if (!bands.empty())
        co_return false;
    if (seededBefore)
        logDebug(QStringLiteral("First-run seeding did not finish; seeding again"));
    co_return true;
}

Task<> HomeGate::decide(LifeToken alive)
{
    bool virgin = false;
    try {
        virgin = co_await isVirginInstall(alive);
    } catch (...) {
        logDebug(QStringLiteral("First-run virgin-install check failed: ") + errorWithStack(std::current_exception()));
    }
    if (!alive)
        co_return;
    if (!virgin) {
        advance(FirstRunPhase::revealed);
        co_return;
    }
    m_tourSeededThisRun = true;
    advance(FirstRunPhase::seeding);
    // The session destroys the gate before the settings, so a live gate means live settings.
    auto &settings = m_services.settings;
    try {
        co_await settings.setBool(kTourSeeded, true);
        if (!alive)
            co_return;
        co_await settings.setBool(kTourPromptDone, true);
    } catch (...) {
        // Without the flags the next start asks again; this run still goes on to the library.
        logDebug(QStringLiteral("First-run flags could not be stored: ") + describeException(std::current_exception()));
    }
    if (!alive)
        co_return;
    co_await welcome(alive);
}

Task<> HomeGate::welcome(LifeToken alive)
{
    // The welcome and the reveal wait for the one preparation.
    auto preparation = std::make_shared<RunOnce<>>();
    const std::function<Task<>()> prepare = [this, alive] { return prepareLibrary(alive); };
    Task<> prepared = awaitPreparation(preparation, prepare);
    if (m_services.welcome) {
        try {
            co_await m_services.welcome(awaitPreparation(preparation, prepare));
        } catch (...) {
            logDebug(QStringLiteral("First-run welcome failed: ") + describeException(std::current_exception()));
        }
    }
    co_await prepared;
    if (!alive)
        co_return;
    // The reveal runs the link checks, which take what they open: ask before it.
    const bool linkPending = holdsLink(m_services.pendingJoinCode) || holdsLink(m_services.pendingImportFile);
    advance(FirstRunPhase::revealed);
    if (m_services.coachTour != nullptr && !linkPending)
        co_await m_services.coachTour->maybeStart(m_services.settings);
}

Task<> HomeGate::prepareLibrary(LifeToken alive)
{
    try {
        if (m_services.seeding == nullptr)
            throw StateError(QStringLiteral("the tour library cannot be seeded in this build"));
        const FirstRunBands seeded =
            co_await m_services.seeding->seedFirstRunBands(m_services.identity.uid().value_or(kLocalUser));
        if (!alive)
            co_return;
        co_await m_services.settings.setInt(kTourSeedVersionKey, kTourSeedVersion);
        co_await m_services.settings.set(kActiveBandId, seeded.tourBand.id());
        if (!alive)
            co_return;
        m_services.activeBand.set(seeded.tourBand.id());
        m_expectedTourSongs = seeded.seededSongs;
    } catch (...) {
        logDebug(QStringLiteral("First-run Tour seed failed: ") + errorWithStack(std::current_exception()));
    }
    if (!alive)
        co_return;
    Completion<bool> libraryWarm;
    m_libraryWarm = libraryWarm;
    m_warmPending = true;
    advance(FirstRunPhase::warming);
    m_revealCap = m_services.clock.singleShot(kRevealCap, [this] {
        logDebug(QStringLiteral("First-run reveal timed out waiting for ") + QString::number(m_expectedTourSongs)
                 + QStringLiteral(" songs."));
        warmed();
    });
    co_await libraryWarm;
}

void HomeGate::upgradeTourContent()
{
    if (m_services.seeding != nullptr)
        fireAndForget(upgradeTourContentNow(), QStringLiteral("tour content upgrade"));
}

Task<> HomeGate::upgradeTourContentNow()
{
    // Reaches only the settings and the seeding, which outlive the home.
    SettingsRepository &settings = m_services.settings;
    FirstRunSeeding &seeding = *m_services.seeding;
    try {
        if (co_await settings.getBool(kTourSeeded) != true)
            co_return;
        if ((co_await settings.getInt(kTourSeedVersionKey)).value_or(1) >= kTourSeedVersion)
            co_return;
        co_await seeding.backfillFirstRunTourArt();
        co_await settings.setInt(kTourSeedVersionKey, kTourSeedVersion);
    } catch (...) {
        logDebug(QStringLiteral("Tour art backfill failed: ") + errorWithStack(std::current_exception()));
    }
}

void HomeGate::libraryRendered(int count)
{
    if (count >= m_expectedTourSongs)
        warmed();
}

void HomeGate::libraryFailed()
{
    warmed();
}

void HomeGate::warmed()
{
    if (!m_warmPending)
        return;
    m_warmPending = false;
    m_revealCap.cancel();
    m_libraryWarm.complete(true);
}
