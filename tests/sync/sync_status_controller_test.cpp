/*
 * Checks how reports from several sync sources fold into one visible status, how raw errors become
 * one of two sentences, and how a sync-now request reaches its handler. The status tests share a
 * fixture that pairs a controller with a virtual clock and collects the value of each
 * notification, so they can read the folded state and also count how often listeners were told.
 * The error and sync-now tests need no fixture and build what they use in place.
 */
#include "common/errors.h"
#include "fakes/virtual_clock.h"
#include "support/qt_printers.h"
#include "sync/sync_now_controller.h"
#include "sync/sync_status_controller.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct SyncStatusTest : ::testing::Test {
    // The order of these members matters: the controller is built on the clock, and the
    // subscription's callback appends to notified. Members are destroyed in reverse, so the
    // subscription goes before the list and the controller it refers to.
    VirtualClock clock;
    SyncStatusController status{clock};
    std::vector<SyncStatus> notified;
    Subscription subscription = status.subscribe([this](const SyncStatus &value) { notified.push_back(value); });
    // Sources are any objects, told apart by identity.
    int songs = 0, setlists = 0, guard = 0;
};

} // namespace

TEST_F(SyncStatusTest, FoldsSourcesPausedOverErrorOverOfflineOverSyncingOverIdle)
{
    // One row of the table: a report to make, then the phase and message expected once it is made.
    struct Step {
        const char *name;
        std::function<void()> report;
        SyncPhase phase;
        std::optional<QString> message;
    };
    // The rows build on each other, so their order matters. By the fifth row songs holds "third"
    // and setlists still holds "second"; the guard's pause hides both, and when the guard leaves,
    // "third" shows again because the errors were kept underneath. Idle comes back only after both
    // of those sources have stopped too.
    const std::vector<Step> steps = {
        {"syncing", [&] { status.reportSyncing(&songs); }, SyncPhase::syncing, std::nullopt},
        {"an offline source over a syncing one", [&] { status.reportOffline(true, &setlists); }, SyncPhase::offline, std::nullopt},
        {"an error over offline", [&] { status.reportError("first", &songs); }, SyncPhase::error, QString("first")},
        {"the later error's message wins", [&] { status.reportError("second", &setlists); }, SyncPhase::error, QString("second")},
        {"an earlier source's new error wins again", [&] { status.reportError("third", &songs); }, SyncPhase::error, QString("third")},
        {"paused over error, without a message", [&] { status.reportPaused(&guard); }, SyncPhase::paused, std::nullopt},
        {"the guard leaves", [&] { status.reportStopped(&guard); }, SyncPhase::error, QString("third")},
        {"stopped sources are forgotten", [&] {
             status.reportStopped(&songs);
             status.reportStopped(&setlists);
         }, SyncPhase::idle, std::nullopt},
    };
    for (const Step &step : steps) {
        step.report();
        EXPECT_EQ(status.phase(), step.phase) << step.name;
        EXPECT_EQ(status.message(), step.message) << step.name;
    }
}

TEST_F(SyncStatusTest, SyncedMovesTheLastSyncTimeOnlyForAnOnlineSource)
{
    clock.advance(1s);
    status.reportSynced(&songs);
    const QDateTime first = *status.lastSyncedAt();
    EXPECT_EQ(first.toMSecsSinceEpoch(), clock.nowUtcMillis());

    // The clock moves 5 seconds before the second synced report, so a wrongly updated time would
    // differ from the first by 5000 ms. Neither the syncing nor the synced report clears the
    // offline mark, which is why the phase is still offline at the end.
    status.reportOffline(true, &songs);
    clock.advance(5s);
    status.reportSyncing(&songs);
    status.reportSynced(&songs);
    EXPECT_EQ(status.lastSyncedAt(), first) << "an offline source does not count as synced";
    EXPECT_EQ(status.phase(), SyncPhase::offline);

    status.reportStopped(&songs);
    EXPECT_EQ(status.lastSyncedAt(), first) << "kept for the whole run";
}

TEST_F(SyncStatusTest, HealthyLeavesASyncingSourceSyncingAndNotifiesOnlyVisibleChanges)
{
    // Healthy is the first thing this source says, and that alone makes it count as having
    // reported. The single notification also shows that subscribing does not deliver the current
    // value by itself.
    status.reportHealthy(&songs);
    EXPECT_TRUE(status.hasReported(&songs));
    const std::size_t afterFirst = notified.size();
    EXPECT_EQ(afterFirst, 1u) << "a new source that reported";
    status.reportHealthy(&songs);
    EXPECT_EQ(notified.size(), afterFirst) << "nothing visible changed";

    // A healthy report must not end a sync in progress, or the phase would drop to idle while work
    // is still running.
    status.reportSyncing(&songs);
    status.reportHealthy(&songs);
    EXPECT_EQ(status.phase(), SyncPhase::syncing);

    // The count is taken afresh because the reports above may have notified. Even offline=false
    // registers an unknown source, which is one change; repeating it adds nothing.
    const std::size_t before = notified.size();
    status.reportOffline(false, &setlists);
    EXPECT_EQ(notified.size(), before + 1) << "a new source changes the source count";
    EXPECT_FALSE(status.hasReported(&setlists)) << "an offline report is no phase report";
    status.reportOffline(false, &setlists);
    EXPECT_EQ(notified.size(), before + 1);
}

TEST(FriendlySyncError, RefusedWritesGetTheFirstSentenceEverythingElseTheSecond)
{
    // A refusal is recognised in upper, lower and mixed case, with an underscore or a hyphen
    // between the words. The fourth text has no such code and still counts as refused, while a
    // timed-out push does not.
    const std::vector<std::pair<QString, QString>> cases = {
        {"PERMISSION_DENIED: Missing or insufficient permissions.", kSyncRejectedMessage},
        {"[cloud_firestore/permission-denied] nope", kSyncRejectedMessage},
        {"Permission_Denied", kSyncRejectedMessage},
        {"push of s1 was not acknowledged server-side (rejected write); row kept dirty for retry", kSyncRejectedMessage},
        {"push write for s1 timed out", kSyncUnfinishedMessage},
        {"UNAVAILABLE: connection reset", kSyncUnfinishedMessage},
    };
    for (const auto &[error, sentence] : cases)
        EXPECT_EQ(friendlySyncError(std::make_exception_ptr(StateError(error))), sentence) << error.toStdString();
    // Another exception type goes through the same function, so the answer does not depend on the
    // error being a StateError.
    EXPECT_EQ(friendlySyncError(std::make_exception_ptr(TimeoutError(QStringLiteral("push")))), kSyncUnfinishedMessage);
}

TEST(SyncNowController, RunsTheHandlerWhenOneIsSetAndNotifiesRealChanges)
{
    // Declared before the controller, so it outlives the controller, which is handed its address.
    struct Target : SyncNowTarget {
        int runs = 0;
        void syncNow() override { ++runs; }
    } target;
    SyncNowController controller;
    int changes = 0;
    auto subscription = controller.handler().subscribe([&](SyncNowTarget *) { ++changes; });
    // With no handler set this does nothing, and runs is still 0 when the handler arrives. Setting
    // the same target twice then counts as one change.
    controller.syncNow();
    controller.setHandler(&target);
    controller.setHandler(&target);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(controller.hasHandler());
    controller.syncNow();
    EXPECT_EQ(target.runs, 1);
    // Clearing the handler is the second real change, and the request after it no longer reaches
    // the target, so runs stays at 1.
    controller.setHandler(nullptr);
    controller.syncNow();
    EXPECT_EQ(target.runs, 1);
    EXPECT_EQ(changes, 2);
}
