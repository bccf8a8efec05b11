/*
 * Drives a HomeGate through deciding, seeding, warming and revealed, and checks what it stores,
 * logs and starts on the way. An install with a trace of use goes from deciding straight to
 * revealed. A first run seeds its bands and then stays in warming until enough songs are reported
 * as rendered or a time cap passes, and until the welcome has closed if there is one. The tests
 * start a gate, run the event loop until it reaches a phase, and push it on with libraryRendered,
 * a Completion or the virtual clock. The parameterised group at the end destroys the gate in the
 * middle of a wait.
 */
#include "home_fixture.h"

#include "band_rules/pending_link_holders.h"
#include "common/log.h"
#include "shell/home/home_gate.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "support/qt_printers.h"

#include <QStringList>

namespace {

// A welcome that waits for the preparation, says so, and closes when the test lets it.
Task<> welcomeClosedByTest(Task<> preparation, bool *prepared, Completion<bool> close)
{
    co_await preparation;
    *prepared = true;
    // The Completion is taken by value and the test completes its own copy; the copies share one
    // state, so the coroutine needs no reference to the test's variable. The prepared flag is a
    // plain pointer and has to outlive the wait above.
    co_await close;
}

// A welcome that closes at once, before the library is ready (its window went away).
Task<> welcomeClosedAtOnce(Task<>)
{
    // Without this statement the function would not be a coroutine and would have no finished Task
    // to return.
    co_return;
}

// The names also become test name suffixes, where GoogleTest accepts just letters, digits and
// underscores. The switch has no default, so a compiler can warn when a new phase is not handled.
QString phaseName(FirstRunPhase phase)
{
    switch (phase) {
    case FirstRunPhase::deciding:
        return QStringLiteral("deciding");
    case FirstRunPhase::seeding:
        return QStringLiteral("seeding");
    case FirstRunPhase::warming:
        return QStringLiteral("warming");
    case FirstRunPhase::revealed:
        break;
    }
    return QStringLiteral("revealed");
}

class HomeGateTest : public HomeFixture {
protected:
    // Starts a gate that records its phases and the lines it logs.
    HomeGate &startGate(FirstRunSeeding *seeding, std::function<Task<>(Task<>)> welcome = {},
                        FirstRunCoachTour *coachTour = nullptr)
    {
        // A test may start several gates in turn, so the watch on the old gate's phase is released
        // first, then the old gate goes, and then the new one is built.
        phaseWatch.release();
        gate.reset();
        gate = std::make_unique<HomeGate>(HomeGate::Services{settings, bands, activeBand, identity, clock, seeding, std::move(welcome), coachTour});
        // The subscription reports changes and not the current value, so the first phase is
        // recorded by hand. Both steps come before start, or an early change would be missing from
        // the list.
        phases << phaseName(gate->phase().value());
        phaseWatch = gate->phase().subscribe([this](const FirstRunPhase &phase) { phases << phaseName(phase); });
        gate->start();
        return *gate;
    }
    // Compares the current phase between rounds of the event loop, so a phase that comes and goes
    // within one round is not seen here; the phases list has the full path. Returns false after
    // five seconds of real time.
    bool reaches(FirstRunPhase phase)
    {
        return runUntil([&] { return gate->phase().value() == phase; });
    }

    // Members are destroyed in reverse order: the phase watch goes before the list it appends to
    // and the gate it watches, and the sink goes before the list its lambda writes to. Reordering
    // them would let a callback reach a destroyed member.
    QStringList logged;
    ScopedLogSink sink{[this](LogChannel, const QString &line) { logged << line; }};
    std::unique_ptr<HomeGate> gate;
    QStringList phases;
    Subscription phaseWatch;
};

TEST_F(HomeGateTest, AnInstallWithAnyTraceOfUseIsRevealedAtOnce)
{
    struct Case {
        const char *name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"tour seeded, with its band",
         [this] {
             // The flag by itself does not count as use; the band beside it tells a finished
             // seeding from one that was cut short.
             settings.values.insert(QStringLiteral("first_run_tour_seeded"), QStringLiteral("true"));
             addBand(QStringLiteral("StageQuire Tour"));
         }},
        {"active band stored", [this] { settings.values.insert(QStringLiteral("activeBandId"), QStringLiteral("gone")); }},
        {"welcome done", [this] { settings.values.insert(QStringLiteral("first_run_welcome_done"), QStringLiteral("true")); }},
        {"a band exists", [this] { addBand(QStringLiteral("Garage")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so settings and bands are emptied first. A trace left by
        // the case before would reveal the library in place of the one under test.
        settings.values.clear();
        awaitTask(database->run([](DbSession &session) { session.write({QStringLiteral("bands")}, QStringLiteral("DELETE FROM bands")); }));
        c.prepare();
        phases.clear();
        startGate(nullptr);
        ASSERT_TRUE(reaches(FirstRunPhase::revealed));
        EXPECT_EQ(phases, (QStringList{"deciding", "revealed"}));
        EXPECT_FALSE(gate->tourSeededThisRun());
        EXPECT_FALSE(settings.values.contains(QStringLiteral("first_run_tour_prompt_done")));
    }
}

TEST_F(HomeGateTest, AFirstRunSeedsTheTourAndRevealsOnceTheSeededSongsRendered)
{
    identity.setUid(QStringLiteral("uid-7"));
    FakeFirstRunSeeding seeding(bands);
    startGate(&seeding);
    ASSERT_TRUE(reaches(FirstRunPhase::warming));
    EXPECT_EQ(phases, (QStringList{"deciding", "seeding", "warming"}));
    EXPECT_TRUE(gate->tourSeededThisRun());
    EXPECT_EQ(seeding.creators, QStringList{QStringLiteral("uid-7")});
    EXPECT_EQ(settings.values.value(QStringLiteral("first_run_tour_seeded")), "true");
    EXPECT_EQ(settings.values.value(QStringLiteral("first_run_tour_prompt_done")), "true");
    EXPECT_EQ(settings.values.value(QStringLiteral("first_run_tour_seed_version")), "5");
    ASSERT_TRUE(activeBand.value());
    EXPECT_EQ(settings.values.value(QStringLiteral("activeBandId")), *activeBand.value());

    // The gate waits for the song count that the seeding returned, 3 by default in the fake, so a
    // report of 2 falls short and 3 meets it.
    gate->libraryRendered(2);
    EXPECT_EQ(gate->phase().value(), FirstRunPhase::warming) << "two of three songs are not enough";
    gate->libraryRendered(3);
    EXPECT_TRUE(reaches(FirstRunPhase::revealed));
    // Passing the cap after the reveal shows that the wait for it has ended too; otherwise the
    // line about the timeout would be logged now.
    clock.advance(HomeGate::kRevealCap);
    EXPECT_FALSE(logged.join('\n').contains("timed out"));
}

// The flag is stored before the seeding; a process stopped before the seeding committed left
// the flag alone, and the next start seeds the tour again.
TEST_F(HomeGateTest, AFlagLeftByASeedingThatNeverCommittedSeedsTheTourAgain)
{
    settings.values.insert(QStringLiteral("first_run_tour_seeded"), QStringLiteral("true"));
    settings.values.insert(QStringLiteral("first_run_tour_prompt_done"), QStringLiteral("true"));
    FakeFirstRunSeeding seeding(bands);
    startGate(&seeding);
    ASSERT_TRUE(reaches(FirstRunPhase::warming));
    EXPECT_EQ(phases, (QStringList{"deciding", "seeding", "warming"}));
    EXPECT_EQ(seeding.creators.size(), 1);
    EXPECT_TRUE(logged.contains(QStringLiteral("First-run seeding did not finish; seeding again")));
    ASSERT_TRUE(activeBand.value());
    EXPECT_EQ(settings.values.value(QStringLiteral("activeBandId")), *activeBand.value());
}

TEST_F(HomeGateTest, AFirstRunRevealsOnlyOnceTheWelcomeHasClosedAndTheLibraryIsReady)
{
    FakeFirstRunSeeding seeding(bands);
    bool prepared = false;
    Completion<bool> close;
    startGate(&seeding, [&prepared, close](Task<> preparation) { return welcomeClosedByTest(std::move(preparation), &prepared, close); });
    ASSERT_TRUE(reaches(FirstRunPhase::warming));
    // Gives the welcome a chance to go on too early. Without this round the check below could hold
    // just because nothing had run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(prepared) << "the welcome's preparation waits for the rendered songs";
    gate->libraryRendered(3);
    ASSERT_TRUE(runUntil([&] { return prepared; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(gate->phase().value(), FirstRunPhase::warming) << "the welcome is still open";
    close.complete(true);
    EXPECT_TRUE(reaches(FirstRunPhase::revealed));
    EXPECT_EQ(phases, (QStringList{"deciding", "seeding", "warming", "revealed"}));
}

TEST_F(HomeGateTest, AWelcomeGoneEarlyDoesNotRevealALibraryThatIsNotReady)
{
    FakeFirstRunSeeding seeding(bands);
    startGate(&seeding, welcomeClosedAtOnce);
    ASSERT_TRUE(reaches(FirstRunPhase::warming));
    // The welcome has already ended here, so the report of rendered songs is the one condition
    // still open.
    QCoreApplication::processEvents();
    EXPECT_EQ(gate->phase().value(), FirstRunPhase::warming);
    gate->libraryRendered(3);
    EXPECT_TRUE(reaches(FirstRunPhase::revealed));
}

TEST_F(HomeGateTest, TheCoachTourStartsOnlyWhenAFirstRunRevealsItsLibrary)
{
    AppKeyFilter keys;
    FirstRunCoachTour used(clock, keys);
    settings.values.insert(QStringLiteral("first_run_tour_seeded"), QStringLiteral("true"));
    addBand(QStringLiteral("Garage"));
    startGate(nullptr, {}, &used);
    ASSERT_TRUE(reaches(FirstRunPhase::revealed));
    processPendingEvents();
    EXPECT_FALSE(used.tourActive()) << "an install in use gets no tour";

    // Both traces of use are removed so that the second gate sees a first run in the same fixture.
    // It gets a coach tour of its own, apart from the state of the first.
    settings.values.clear();
    awaitTask(database->run([](DbSession &session) { session.write({QStringLiteral("bands")}, QStringLiteral("DELETE FROM bands")); }));
    FirstRunCoachTour fresh(clock, keys);
    FakeFirstRunSeeding seeding(bands);
    Completion<bool> close;
    bool prepared = false;
    startGate(&seeding, [&prepared, close](Task<> preparation) { return welcomeClosedByTest(std::move(preparation), &prepared, close); },
              &fresh);
    ASSERT_TRUE(reaches(FirstRunPhase::warming));
    gate->libraryRendered(3);
    ASSERT_TRUE(runUntil([&] { return prepared; }));
    processPendingEvents();
    EXPECT_FALSE(fresh.tourActive()) << "not while the welcome is open";
    close.complete(true);
    ASSERT_TRUE(runUntil([&] { return fresh.tourActive(); }));
    EXPECT_EQ(fresh.liveStopId(), CoachMarkStopId::songTile);
}

TEST_F(HomeGateTest, ALinkPendingAtTheRevealHoldsTheCoachTourBack)
{
    AppKeyFilter keys;
    FirstRunCoachTour tour(clock, keys);
    FakeFirstRunSeeding seeding(bands);
    PendingLinkValue importFile;
    importFile.set(QStringLiteral("file:///home/ann/b.cho"));
    // startGate takes no pending link, so the gate is built here by hand and its phases are not
    // recorded. The link is set before the start and is still pending at the reveal.
    gate = std::make_unique<HomeGate>(HomeGate::Services{settings, bands, activeBand, identity, clock, &seeding, {}, &tour, nullptr, &importFile});
    gate->start();
    ASSERT_TRUE(reaches(FirstRunPhase::warming));
    gate->libraryRendered(3);
    ASSERT_TRUE(reaches(FirstRunPhase::revealed));
    processPendingEvents();
    EXPECT_FALSE(tour.tourActive()) << "the file's editor opens instead";
}

TEST_F(HomeGateTest, WithoutARenderedReportAFirstRunRevealsAtTheTenSecondCap)
{
    // Nothing reports rendered songs yet, and no seeding is built: the production first run.
    startGate(nullptr);
    ASSERT_TRUE(reaches(FirstRunPhase::warming));
    EXPECT_TRUE(logged.filter(QStringLiteral("First-run Tour seed failed: ")).size() == 1) << logged.join('\n').toStdString();
    // The virtual clock stops one millisecond short of the cap and then takes the last one, which
    // pins the limit exactly and costs no real waiting.
    clock.advance(HomeGate::kRevealCap - std::chrono::milliseconds(1));
    EXPECT_EQ(gate->phase().value(), FirstRunPhase::warming);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(reaches(FirstRunPhase::revealed));
    EXPECT_TRUE(logged.contains(QStringLiteral("First-run reveal timed out waiting for 0 songs.")));
    EXPECT_EQ(phases, (QStringList{"deciding", "seeding", "warming", "revealed"}));
}

TEST_F(HomeGateTest, AFailedSeedingWaitsForNoSongsSoTheFirstReportReveals)
{
    FakeFirstRunSeeding seeding(bands);
    // The fake throws before it creates a band, so no band becomes active and the expected count
    // is 0. A report of 0 songs then meets it, but the gate still stays in warming until that
    // report comes.
    seeding.fail = true;
    startGate(&seeding);
    ASSERT_TRUE(reaches(FirstRunPhase::warming));
    EXPECT_FALSE(activeBand.value());
    gate->libraryRendered(0);
    EXPECT_TRUE(reaches(FirstRunPhase::revealed));
}

TEST_F(HomeGateTest, FirstRunFlagsThatCannotBeStoredStillLeadToTheLibrary)
{
    settings.failingWriteKeys.insert(QStringLiteral("first_run_tour_seeded"));
    FakeFirstRunSeeding seeding(bands);
    startGate(&seeding);
    ASSERT_TRUE(reaches(FirstRunPhase::warming));
    EXPECT_TRUE(logged.filter(QStringLiteral("First-run flags could not be stored: ")).size() == 1);
    // No rendered songs are reported in this test, so the cap is what ends warming.
    clock.advance(HomeGate::kRevealCap);
    EXPECT_TRUE(reaches(FirstRunPhase::revealed));
}

TEST_F(HomeGateTest, AFailingCheckCountsAsNotVirginAndIsLogged)
{
    // An unreadable flag says nothing about earlier use. Taking it for a first run could seed tour
    // bands into a library already in use, so the gate goes straight to revealed.
    settings.failingReadKeys.insert(QStringLiteral("first_run_tour_seeded"));
    startGate(nullptr);
    ASSERT_TRUE(reaches(FirstRunPhase::revealed));
    EXPECT_EQ(logged.filter(QStringLiteral("First-run virgin-install check failed: ")).size(), 1);
}

TEST_F(HomeGateTest, TheTourContentUpgradeRunsOnlyForAnOlderSeededTour)
{
    FakeFirstRunSeeding seeding(bands);
    struct Case {
        const char *name;
        std::optional<QString> seeded;
        std::optional<QString> version;
        int backfills;
    };
    const std::vector<Case> cases = {
        {"never seeded", std::nullopt, std::nullopt, 0},
        {"seeded, version absent counts as 1", QStringLiteral("true"), std::nullopt, 1},
        {"seeded at version 4", QStringLiteral("true"), QStringLiteral("4"), 1},
        {"seeded at version 5", QStringLiteral("true"), QStringLiteral("5"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.values.clear();
        if (c.seeded)
            settings.values.insert(QStringLiteral("first_run_tour_seeded"), *c.seeded);
        if (c.version)
            settings.values.insert(QStringLiteral("first_run_tour_seed_version"), *c.version);
        // One fake serves all the cases, so its count starts again for each.
        seeding.backfills = 0;
        // This gate is not started: the content upgrade works from the stored flag and version
        // alone, outside the phases.
        HomeGate upgrade(HomeGate::Services{settings, bands, activeBand, identity, clock, &seeding});
        upgrade.upgradeTourContent();
        QCoreApplication::processEvents();
        EXPECT_EQ(seeding.backfills, c.backfills);
        // Storing the new version is what stops a repeat: a later call finds 5, as in the last
        // case, and runs no backfill.
        if (c.backfills > 0) {
            EXPECT_EQ(settings.values.value(QStringLiteral("first_run_tour_seed_version")), "5");
        }
    }
}

// A first-run seeding that ends when the test lets it, with a tour band it makes up.
class HeldSeeding final : public FirstRunSeeding {
public:
    // Completing this lets the seeding end; until then the gate stays in the seeding phase.
    Completion<bool> release;
    bool asked = false;

    Task<FirstRunBands> seedFirstRunBands(QString) override
    {
        asked = true;
        // The copy shares its state with the member but lives in the coroutine, so the wait does
        // not depend on the fake's field.
        Completion<bool> released = release;
        co_await released;
        // The band is a value with no row in the database. Its count of 1 keeps the gate in
        // warming, since this test reports no rendered song.
        co_return FirstRunBands{Band(Band::Fields{.id = QStringLiteral("tour"), .name = QStringLiteral("StageQuire Tour")}), 1};
    }
    Task<int> backfillFirstRunTourArt() override { co_return 0; }
};

// The home goes while its gate waits, in each phase of a first run: what the gate would do after
// the wait is not done, and nothing of the gate is touched (under the sanitizers, a use after
// free fails the test).
class HomeGateGoneTest : public HomeGateTest, public ::testing::WithParamInterface<FirstRunPhase> {};

TEST_P(HomeGateGoneTest, DoesNothingAfterTheWaitItWentIn)
{
    const FirstRunPhase goneIn = GetParam();
    HeldSeeding seeding;
    startGate(&seeding);
    // For deciding there is no wait at all: the gate is destroyed right after start, before the
    // event loop has run.
    if (goneIn != FirstRunPhase::deciding)
        ASSERT_TRUE(reaches(FirstRunPhase::seeding));
    if (goneIn == FirstRunPhase::warming) {
        seeding.release.complete(true);
        ASSERT_TRUE(reaches(FirstRunPhase::warming));
    }
    phaseWatch.release();
    gate.reset();

    // In the seeding case this resumes the very task the gate was waiting for. In the warming case
    // it was completed above, and in the deciding case the seeding was not asked for.
    seeding.release.complete(true);
    // A read queued behind the gate's own: once it is answered, so is what the gate waited for.
    awaitTask(firstBands());
    clock.advance(HomeGate::kRevealCap);
    QCoreApplication::processEvents();

    // What was done before the gate went must remain, and nothing may be added. A gate gone in
    // seeding has asked for the bands but stored no version and set no active band; one gone in
    // warming has done all three.
    EXPECT_EQ(seeding.asked, goneIn != FirstRunPhase::deciding);
    EXPECT_EQ(settings.values.contains(QStringLiteral("first_run_tour_seed_version")), goneIn == FirstRunPhase::warming)
        << "a seeding that ends after the gate went is not recorded";
    EXPECT_EQ(activeBand.value().has_value(), goneIn == FirstRunPhase::warming);
    EXPECT_FALSE(logged.join('\n').contains("timed out")) << "the reveal's cap went with the gate";
}

// The last argument names each instance after its phase, so the second one ends in /seeding and
// not /1. The revealed phase is left out because the first run has no wait left there.
INSTANTIATE_TEST_SUITE_P(Phases, HomeGateGoneTest,
                         ::testing::Values(FirstRunPhase::deciding, FirstRunPhase::seeding, FirstRunPhase::warming),
                         [](const ::testing::TestParamInfo<FirstRunPhase> &info) { return phaseName(info.param).toStdString(); });

} // namespace
