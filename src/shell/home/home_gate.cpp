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

// The preparation as its waiters see it: one that ended with its gate has ended, not failed.
Task<> endedWithTheGate(OwnedTask<> preparing)
{
    try {
        co_await preparing;
    } catch (const OwnerGone &) {
    }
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
    // A preparation still waiting for the library ends where it waits.
    m_libraryWarm.complete(false);
}

void HomeGate::start()
{
    fireAndForget(decide(), QStringLiteral("first-run decision"));
}

void HomeGate::advance(FirstRunPhase next)
{
    if (next > m_phase.value())
        m_phase.set(next);
}

// The seeded flag is stored before the seeding, which writes its bands and the active band in
// one transaction: a flag without any band, active band or welcome is a seeding that never
// committed, and the library is seeded again.
OwnedTask<bool> HomeGate::isVirginInstall()
{
    SettingsRepository &settings = m_services.settings;
    Task<std::optional<bool>> seeding = settings.getBool(kTourSeeded);
    const bool seededBefore = co_await seeding == true;
    Task<std::optional<QString>> activeBand = settings.get(kActiveBandId);
    if (co_await activeBand)
        co_return false;
    Task<std::optional<bool>> welcomeDone = settings.getBool(kWelcomeDone);
    if (co_await welcomeDone == true)
        co_return false;
    Task<std::vector<Band>> bands = firstValue(m_services.bands.watchAll());
    if (!(co_await bands).empty())
        co_return false;
    if (seededBefore)
        logDebug(QStringLiteral("First-run seeding did not finish; seeding again"));
    co_return true;
}

OwnedTask<> HomeGate::decide()
{
    bool virgin = false;
    try {
        OwnedTask<bool> checking = isVirginInstall();
        virgin = co_await checking;
    } catch (...) {
        logDebug(QStringLiteral("First-run virgin-install check failed: ") + errorWithStack(std::current_exception()));
    }
    if (!virgin) {
        advance(FirstRunPhase::revealed);
        co_return;
    }
    m_tourSeededThisRun = true;
    advance(FirstRunPhase::seeding);
    SettingsRepository &settings = m_services.settings;
    try {
        Task<> seeded = settings.setBool(kTourSeeded, true);
        co_await seeded;
        Task<> prompted = settings.setBool(kTourPromptDone, true);
        co_await prompted;
    } catch (...) {
        // Without the flags the next start asks again; this run still goes on to the library.
        logDebug(QStringLiteral("First-run flags could not be stored: ") + describeException(std::current_exception()));
    }
    OwnedTask<> welcoming = welcome();
    co_await welcoming;
}

OwnedTask<> HomeGate::welcome()
{
    // The welcome and the reveal wait for the one preparation.
    auto preparation = std::make_shared<RunOnce<>>();
    const std::function<Task<>()> prepare = [this] { return endedWithTheGate(prepareLibrary()); };
    Task<> prepared = awaitPreparation(preparation, prepare);
    if (m_services.welcome) {
        try {
            Task<> welcomed = m_services.welcome(awaitPreparation(preparation, prepare));
            co_await welcomed;
        } catch (...) {
            logDebug(QStringLiteral("First-run welcome failed: ") + describeException(std::current_exception()));
        }
    }
    co_await prepared;
    // The reveal runs the link checks, which take what they open: ask before it.
    const bool linkPending = holdsLink(m_services.pendingJoinCode) || holdsLink(m_services.pendingImportFile);
    advance(FirstRunPhase::revealed);
    if (m_services.coachTour != nullptr && !linkPending) {
        OwnedTask<> touring = m_services.coachTour->maybeStart(m_services.settings);
        co_await touring;
    }
}

OwnedTask<> HomeGate::prepareLibrary()
{
    try {
        if (m_services.seeding == nullptr)
            throw StateError(QStringLiteral("the tour library cannot be seeded in this build"));
        Task<FirstRunBands> seeding = m_services.seeding->seedFirstRunBands(m_services.identity.uid().value_or(kLocalUser));
        const FirstRunBands seeded = co_await seeding;
        Task<> versioned = m_services.settings.setInt(kTourSeedVersionKey, kTourSeedVersion);
        co_await versioned;
        Task<> activated = m_services.settings.set(kActiveBandId, seeded.tourBand.id());
        co_await activated;
        m_services.activeBand.set(seeded.tourBand.id());
        m_expectedTourSongs = seeded.seededSongs;
    } catch (...) {
        logDebug(QStringLiteral("First-run Tour seed failed: ") + errorWithStack(std::current_exception()));
    }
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
