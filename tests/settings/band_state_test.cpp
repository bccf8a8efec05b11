#include "fakes/fake_settings_repository.h"
#include "records/band.h"
#include "settings/band_state.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(BandState, ParsesStoredIdSets)
{
    EXPECT_EQ(parseUnsyncedBandIds(QStringLiteral("a,,b,")), (QStringList{"a", "b"}));
    EXPECT_EQ(parseUnsyncedBandIds(QStringLiteral("a, b")), (QStringList{"a", " b"}));
    EXPECT_TRUE(parseUnsyncedBandIds(QString()).isEmpty());
    EXPECT_TRUE(parseUnsyncedBandIds(std::nullopt).isEmpty());
}

TEST(BandState, ActiveBandNotifiesOnlyOnChange)
{
    FakeSettingsRepository store;
    store.values.insert(QStringLiteral("activeBandId"), QStringLiteral("b1"));
    const auto active = awaitTask(ActiveBandController::load(store));
    int notified = 0;
    const Subscription subscription = active->changes().subscribe([&](const std::optional<QString> &) { ++notified; });
    active->set(QStringLiteral("b1"));
    active->set(QStringLiteral("b2"));
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(store.writeLog.isEmpty()) << "its writers store the id";
}

TEST(BandState, SyncFailuresAreStoredWholeAndOnlyOnChange)
{
    FakeSettingsRepository store;
    store.values.insert(QStringLiteral("syncFailedBandIds"), QStringLiteral("a"));
    const auto failed = awaitTask(SyncFailedBandsController::load(store));
    int notified = 0;
    const Subscription subscription = failed->changes().subscribe([&](const QStringList &) { ++notified; });
    awaitTask(failed->markFailed(QStringLiteral("a")));
    awaitTask(failed->markFailed(QStringLiteral("b")));
    awaitTask(failed->clearFailed(QStringLiteral("a")));
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(store.writeLog, (QStringList{"syncFailedBandIds=a,b", "syncFailedBandIds=b"}));

    store.failingWriteKeys.insert(QStringLiteral("syncFailedBandIds"));
    EXPECT_THROW(awaitTask(failed->markFailed(QStringLiteral("c"))), StateError);
    EXPECT_TRUE(failed->contains(QStringLiteral("c"))) << "kept in memory after a failed write";
}

TEST(BandState, ActiveSyncHooksAreOptional)
{
    ActiveSyncController sync;
    sync.stopActiveBand(QStringLiteral("b"));
    awaitTask(sync.quiesceActiveBand());
    QStringList calls;
    sync.setHooks([&](const QString &id) { calls << QStringLiteral("stop ") + id; },
                  [&](const QString &id) { calls << QStringLiteral("resume ") + id; },
                  [&]() -> Task<> {
                      calls << QStringLiteral("quiesce");
                      co_return;
                  });
    sync.stopActiveBand(QStringLiteral("b"));
    sync.resumeActiveBand(QStringLiteral("b"));
    awaitTask(sync.quiesceActiveBand());
    sync.clearHooks();
    sync.stopActiveBand(QStringLiteral("b"));
    EXPECT_EQ(calls, (QStringList{"stop b", "resume b", "quiesce"}));
}

TEST(BandState, ALocalBandNeverCountsAsFailedSync)
{
    const auto bandWithCode = [](const char *code) {
        Band::Fields fields;
        fields.id = QStringLiteral("b");
        fields.bandCode = QString::fromLatin1(code);
        return Band(fields);
    };
    EXPECT_FALSE(isServerBacked(bandWithCode("LOCAL1")));
    EXPECT_TRUE(isServerBacked(bandWithCode("X7K2PQ")));
    EXPECT_FALSE(bandSyncLastKnownFailed(bandWithCode("LOCAL1"), true));
    EXPECT_TRUE(bandSyncLastKnownFailed(bandWithCode("X7K2PQ"), true));
}
