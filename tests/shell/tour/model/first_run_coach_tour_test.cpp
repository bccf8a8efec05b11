/*
 * Checks the tour's state without any window. maybeStart reads the done flag and makes the first
 * stop live; notifyAdvance moves to the next stop, and after the last one the tour ends and stores
 * the flag. Targets register for the live stop and supply the actions that performNext runs, while
 * goBack opens a review that leaves the live stop where it is. A virtual clock drives the wait for
 * a target, and keys go through the same filter the tour registers with. Notifications about
 * removed targets are deferred, so those tests pump the event loop.
 */
#include "shell/tour/model/first_run_coach_tour.h"

#include "common/async/completion.h"
#include "common/async/fire_and_forget.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "shell/keyboard/app_key_filter.h"
#include "support/event_loop.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

using Stop = CoachMarkStopId;

class FirstRunCoachTourTest : public ::testing::Test {
protected:
    // Counts the change notifications, so tests can tell a silent call from one that reports
    // something.
    void SetUp() override
    {
        QObject::connect(&tour, &FirstRunCoachTour::changed, [this] { ++changes; });
    }

    // Waits for the start to finish, since reading the flag is asynchronous; afterwards the first
    // stop is live unless the flag forbids it.
    void start() { awaitTask(plainTask(tour.maybeStart(settings))); }

    // Starts the tour and walks it to the given stop by reporting each earlier stop's action.
    void startAt(Stop stop)
    {
        start();
        // The walk goes forward only. If the wanted stop has already passed, it runs to the end of
        // the tour, liveStopId() becomes empty, and the assertion below fails instead of the loop
        // running on.
        while (tour.liveStopId() && *tour.liveStopId() != stop)
            tour.notifyAdvance(*tour.liveStopId());
        ASSERT_EQ(tour.liveStopId(), stop);
    }

    // Sends one key event through the filter and returns whether a handler took it.
    bool press(int key, QEvent::Type type = QEvent::KeyPress, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        return keys.dispatch(event);
    }

    bool doneStored() const { return settings.values.value(FirstRunCoachTour::kDoneKey) == QStringLiteral("true"); }

    VirtualClock clock;
    AppKeyFilter keys;
    FakeSettingsRepository settings;
    // Declared after the clock and the key filter it is built with, so it is also destroyed before
    // them.
    FirstRunCoachTour tour{clock, keys};
    int changes = 0;
    // The tour tells targets apart by their address, so plain objects will do in place of widgets.
    QObject tile, pencil, menuButton;
};

TEST_F(FirstRunCoachTourTest, StartsOnlyWhileTheDoneFlagIsNotTrue)
{
    struct Case {
        std::optional<QString> stored;
        bool readFails;
        bool starts;
    };
    // Exactly "true" stops the tour; other stored text counts as not done. A failed read also
    // keeps it from starting, because it cannot tell whether the user has already seen it.
    const Case cases[] = {
        {std::nullopt, false, true},
        {QStringLiteral("false"), false, true},
        {QStringLiteral("yes"), false, true},
        {QStringLiteral("true"), false, false},
        {std::nullopt, true, false},
    };
    for (const Case &c : cases) {
        // Fresh objects for each case, so that no stored value or key handler carries over to the
        // next one.
        VirtualClock caseClock;
        AppKeyFilter caseKeys;
        FakeSettingsRepository caseSettings;
        if (c.stored)
            caseSettings.values.insert(FirstRunCoachTour::kDoneKey, *c.stored);
        if (c.readFails)
            caseSettings.failingReadKeys.insert(FirstRunCoachTour::kDoneKey);
        FirstRunCoachTour caseTour{caseClock, caseKeys};
        awaitTask(plainTask(caseTour.maybeStart(caseSettings)));
        EXPECT_EQ(caseTour.tourActive(), c.starts) << c.stored.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(caseTour.stopNumber(), c.starts ? 1 : 0);
        // Starting just reads; the flag is written when the tour is finished or skipped.
        EXPECT_EQ(caseSettings.writes, 0);
    }
}

// Settings whose reads answer, with nothing stored, when the test lets them.
class HeldSettings final : public SettingsRepository {
public:
    Completion<bool> release;

    Task<std::optional<QString>> get(QString) override
    {
        // The coroutine waits on a copy in its own frame; completing release from the test resumes
        // it.
        Completion<bool> released = release;
        co_await released;
        co_return std::nullopt;
    }
    // The remaining operations are there to satisfy the interface and give empty answers.
    Task<QHash<QString, QString>> getMany(QStringList) override { co_return {}; }
    Task<> set(QString, QString) override { co_return; }
    Task<bool> modify(QString, ValueChange) override { co_return false; }
};

// The tour goes while it reads whether it was done: the answer starts nothing and touches nothing
// of it, and its keys stay unclaimed (under the sanitizers, a use after free fails the test).
TEST(FirstRunCoachTourGone, ATourThatGoesWhileItReadsItsFlagStartsNothing)
{
    VirtualClock clock;
    AppKeyFilter keys;
    HeldSettings settings;
    auto tour = std::make_unique<FirstRunCoachTour>(clock, keys);
    // Started without waiting, so the coroutine is now suspended in the held read.
    fireAndForget(tour->maybeStart(settings));
    // Destroys the tour while its start is still pending, which is the situation under test.
    tour.reset();

    // The answer is that nothing is stored, which would start a living tour. The event loop then
    // lets the resumed coroutine run to its end.
    settings.release.complete(true);
    processPendingEvents();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(keys.dispatch(enter));
}

TEST_F(FirstRunCoachTourTest, StartingAgainWhileRunningKeepsTheLiveStop)
{
    startAt(Stop::chartEditorBack);
    // The flag is not set yet, so the stored value alone would permit a start; it is the running
    // tour that makes this call do nothing.
    start();
    EXPECT_EQ(tour.liveStopId(), Stop::chartEditorBack);
    EXPECT_EQ(tour.stopNumber(), 3);
}

TEST_F(FirstRunCoachTourTest, WalksTheFiveStopsInOrderAndIsDoneAfterTheLast)
{
    start();
    const Stop order[] = {Stop::songTile, Stop::chartEditControl, Stop::chartEditorBack, Stop::bandHubPill, Stop::bandHubStartJoin};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(tour.tourActive());
        EXPECT_EQ(tour.liveStopId(), order[i]);
        EXPECT_EQ(tour.currentStop()->id, order[i]);
        EXPECT_EQ(tour.stopNumber(), i + 1);
        EXPECT_EQ(tour.canGoBack(), i > 0);
        EXPECT_EQ(tour.isLastStop(), i == 4);
        // Checked before each advance, the last included: the flag must not appear until the final
        // stop is done.
        EXPECT_FALSE(doneStored());
        tour.notifyAdvance(order[i]);
    }
    EXPECT_FALSE(tour.tourActive());
    // After the end there is no current stop, and the number falls back to 0.
    EXPECT_FALSE(tour.currentStop());
    EXPECT_EQ(tour.stopNumber(), 0);
    EXPECT_TRUE(doneStored());
}

TEST_F(FirstRunCoachTourTest, AnAdvanceOfAnotherStopOrWhileInactiveChangesNothing)
{
    tour.notifyAdvance(Stop::songTile);
    EXPECT_FALSE(tour.tourActive());
    // Not even a notification: a screen may report its action at any time, and without a tour that
    // must have no effect.
    EXPECT_EQ(changes, 0);

    startAt(Stop::chartEditControl);
    const int before = changes;
    // One stop already passed and one still to come: neither may move the tour.
    tour.notifyAdvance(Stop::songTile);
    tour.notifyAdvance(Stop::bandHubPill);
    EXPECT_EQ(tour.liveStopId(), Stop::chartEditControl);
    EXPECT_EQ(changes, before);
}

TEST_F(FirstRunCoachTourTest, OnlyTargetsOfTheLiveStopRegisterAndAnAdvanceDropsThem)
{
    int opened = 0;
    // Registered before the tour runs, so it is dropped; the list is still empty after the start,
    // and the tile has to register again below.
    tour.registerTarget(Stop::songTile, &tile, [&] { ++opened; }, {});
    start();
    tour.registerTarget(Stop::chartEditControl, &pencil, {}, {});
    EXPECT_TRUE(tour.targetKeys().empty()) << "a later stop's target waits for its stop";

    tour.registerTarget(Stop::songTile, &tile, [&] { ++opened; }, {});
    // The same key a second time. The odd amount of 100 would show at once if this action had
    // replaced the first.
    tour.registerTarget(Stop::songTile, &tile, [&] { opened += 100; }, {});
    EXPECT_EQ(tour.targetKeys(), std::vector<FirstRunCoachTour::TargetKey>{&tile});
    tour.performNext();
    EXPECT_EQ(opened, 1) << "the key registered once keeps its first action";

    // An advance clears the list, so the old stop's action cannot run at the new one.
    tour.notifyAdvance(Stop::songTile);
    EXPECT_TRUE(tour.targetKeys().empty());
    tour.registerTarget(Stop::chartEditControl, &pencil, {}, {});
    EXPECT_EQ(tour.targetKeys(), std::vector<FirstRunCoachTour::TargetKey>{&pencil});
}

TEST_F(FirstRunCoachTourTest, NextRunsTheFirstTargetActionThatExists)
{
    startAt(Stop::chartEditControl);
    tour.performNext();
    EXPECT_EQ(tour.liveStopId(), Stop::chartEditControl) << "no target: Next does nothing";

    QStringList ran;
    // A target without an action still counts as a target, but Next passes over it to the next one
    // in order of registration.
    tour.registerTarget(Stop::chartEditControl, &pencil, {}, {});
    tour.registerTarget(Stop::chartEditControl, &menuButton, [&] { ran << QStringLiteral("menu"); }, {});
    tour.registerTarget(Stop::chartEditControl, &tile, [&] { ran << QStringLiteral("tile"); }, {});
    tour.performNext();
    EXPECT_EQ(ran, QStringList{QStringLiteral("menu")});
    // Next stands in for using the control. The tour moves when the screen reports the result, so
    // an action that leads nowhere does not skip a stop.
    EXPECT_EQ(tour.liveStopId(), Stop::chartEditControl) << "the screen reports the advance itself";
}

TEST_F(FirstRunCoachTourTest, DoneFinishesFirstThenRunsTheFirstRegisteredDoneAction)
{
    startAt(Stop::bandHubStartJoin);
    QObject startRow, joinRow;
    QStringList ran;
    tour.registerTarget(Stop::bandHubStartJoin, &startRow, [&] { ran << QStringLiteral("start"); }, [&] {
        // Records the state at the moment of the call: the tour must already be over and the flag
        // stored, so that whatever the action closes cannot disturb them.
        ran << (tour.tourActive() ? QStringLiteral("close while active") : QStringLiteral("close"));
        EXPECT_TRUE(doneStored());
    });
    tour.registerTarget(Stop::bandHubStartJoin, &joinRow, [&] { ran << QStringLiteral("join"); },
                        [&] { ran << QStringLiteral("second close"); });
    EXPECT_TRUE(tour.isLastStop());
    tour.performNext();
    // One entry shows both that the second done action was left out and that no normal action ran
    // at the last stop.
    EXPECT_EQ(ran, QStringList{QStringLiteral("close")});
    EXPECT_FALSE(tour.tourActive());
    EXPECT_TRUE(doneStored());
}

TEST_F(FirstRunCoachTourTest, BackReviewsEarlierStopsAndNextReturnsToTheLiveOne)
{
    startAt(Stop::songTile);
    tour.goBack();
    EXPECT_FALSE(tour.reviewing()) << "no Back at the first stop";

    startAt(Stop::chartEditorBack);
    tour.goBack();
    EXPECT_TRUE(tour.reviewing());
    EXPECT_EQ(tour.currentStop()->id, Stop::chartEditControl);
    EXPECT_EQ(tour.stopNumber(), 2);
    EXPECT_TRUE(tour.canGoBack());
    EXPECT_FALSE(tour.isLastStop());
    EXPECT_EQ(tour.liveStopId(), Stop::chartEditorBack) << "the live stop stays";
    tour.goBack();
    EXPECT_EQ(tour.stopNumber(), 1);
    EXPECT_FALSE(tour.canGoBack());

    int ran = 0;
    // Registered for the live stop while an earlier one is on show, to prove that Next in a review
    // does not reach it.
    tour.registerTarget(Stop::chartEditorBack, &pencil, [&] { ++ran; }, {});
    // Two steps back need two steps forward: 1 to 2 is still a review, 2 to 3 arrives at the live
    // stop and ends it.
    tour.performNext();
    EXPECT_EQ(tour.stopNumber(), 2);
    EXPECT_TRUE(tour.reviewing());
    tour.performNext();
    EXPECT_FALSE(tour.reviewing());
    EXPECT_EQ(tour.stopNumber(), 3);
    EXPECT_EQ(ran, 0) << "leaving the review runs no target action";

    tour.goBack();
    // The live stop's action can happen during a review as well. It counts as usual, and the tour
    // goes on from the live stop, not from the one on show.
    tour.notifyAdvance(Stop::chartEditorBack);
    EXPECT_FALSE(tour.reviewing()) << "an advance ends the review";
    EXPECT_EQ(tour.liveStopId(), Stop::bandHubPill);
}

TEST_F(FirstRunCoachTourTest, AStopWithoutATargetForFourSecondsEndsTheTourUndone)
{
    start();
    // One millisecond short of the limit, so the tour must still be running.
    clock.advance(std::chrono::milliseconds(3999));
    EXPECT_TRUE(tour.tourActive());
    tour.registerTarget(Stop::songTile, &tile, {}, {});
    clock.advance(std::chrono::seconds(10));
    EXPECT_TRUE(tour.tourActive()) << "a registered target holds the stop";

    // The advance drops the tile, so the wait begins anew for the second stop.
    tour.notifyAdvance(Stop::songTile);
    clock.advance(std::chrono::milliseconds(3000));
    tour.registerTarget(Stop::chartEditControl, &pencil, {}, {});
    clock.advance(std::chrono::milliseconds(3000));
    // The wait starts from zero when the last target goes. The 3000 ms spent before the pencil
    // registered do not count, or the tour would end 1000 ms from here instead of 4000.
    tour.unregisterTarget(&pencil); // the chart closed instead of editing
    clock.advance(std::chrono::milliseconds(3999));
    EXPECT_TRUE(tour.tourActive());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(tour.tourActive());
    EXPECT_EQ(settings.writes, 0) << "not marked done: the flag stays unset";
}

TEST_F(FirstRunCoachTourTest, RemovalsInOneTurnGiveOneLaterNotification)
{
    startAt(Stop::chartEditControl);
    tour.registerTarget(Stop::chartEditControl, &pencil, {}, {});
    tour.registerTarget(Stop::chartEditControl, &menuButton, {}, {});
    const int before = changes;
    // The list shrinks at once, but the notification waits for the event loop. Several removals in
    // one turn, as when a page closes, are thereby reported together.
    tour.unregisterTarget(&pencil);
    tour.unregisterTarget(&menuButton);
    tour.unregisterTarget(&tile); // never registered
    EXPECT_EQ(changes, before) << "deferred";
    EXPECT_TRUE(tour.targetKeys().empty());
    processPendingEvents();
    EXPECT_EQ(changes, before + 1);
    // A second round proves that no further notification was left in the queue.
    processPendingEvents();
    EXPECT_EQ(changes, before + 1);
}

TEST_F(FirstRunCoachTourTest, EnterAndEscAreTheTourKeysWhileItRuns)
{
    EXPECT_FALSE(press(Qt::Key_Return)) << "inactive: keys pass on";

    startAt(Stop::songTile);
    int opened = 0;
    tour.registerTarget(Stop::songTile, &tile, [&] { ++opened; }, {});
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_TRUE(press(Qt::Key_Enter)) << "the keypad's Enter as well";
    // The action does not advance the tour, so the stop is still live for the second key.
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(press(Qt::Key_Return, QEvent::KeyRelease));
    // Without this, holding Enter down would run the action again and again.
    EXPECT_FALSE(press(Qt::Key_Return, QEvent::KeyPress, true)) << "repeats pass on";
    EXPECT_FALSE(press(Qt::Key_A));
    EXPECT_EQ(opened, 2);

    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(tour.tourActive());
    EXPECT_TRUE(doneStored());
    EXPECT_FALSE(press(Qt::Key_Escape)) << "the handlers went with the tour";
}

TEST_F(FirstRunCoachTourTest, SkipIsStoredAndAFailedWriteStaysQuiet)
{
    // Makes the write of the flag fail. The tour must end all the same, as the user asked it to.
    settings.failingWriteKeys.insert(FirstRunCoachTour::kDoneKey);
    startAt(Stop::bandHubPill);
    tour.skip();
    EXPECT_FALSE(tour.tourActive());
    EXPECT_FALSE(doneStored());

    settings.failingWriteKeys.clear();
    // Possible because the failed write left the flag unset.
    start();
    EXPECT_EQ(tour.stopNumber(), 1) << "a new start begins at the first stop";
    tour.skip();
    // One entry for two skips: the log holds the write that succeeded.
    EXPECT_EQ(settings.writeLog, QStringList{QStringLiteral("first_run_coach_tour_done=true")});
}

} // namespace
