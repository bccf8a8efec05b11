#include "fakes/fake_settings_repository.h"
#include "settings/setlist_read_state.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace {

QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

// A settings table whose reads take a turn of the event loop, so concurrent callers interleave.
class SlowSettingsRepository final : public SettingsRepository {
public:
    FakeSettingsRepository inner;
    Task<std::optional<QString>> get(QString key) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return co_await inner.get(key);
    }
    Task<QHash<QString, QString>> getMany(QStringList keys) override { return inner.getMany(keys); }
    Task<> set(QString key, QString value) override { return inner.set(key, value); }
    Task<bool> modify(QString key, ValueChange change) override { return inner.modify(key, change); }
};

} // namespace

TEST(SetlistReadState, DecodesOnlyWellFormedEntries)
{
    EXPECT_TRUE(SetlistReadState::decode(QStringLiteral("[\"a\"]")).lastViewed().isEmpty());
    EXPECT_TRUE(SetlistReadState::decode(QStringLiteral("not json")).lastViewed().isEmpty());
    const SetlistReadState state = SetlistReadState::decode(
        QStringLiteral(R"({"a":"yesterday","b":"2026-03-01T10:00:00.250Z","c":7})"));
    EXPECT_EQ(state.lastViewed().keys(), QStringList{QStringLiteral("b")});
    EXPECT_EQ(state.lastViewed().value(QStringLiteral("b")), utc("2026-03-01T10:00:00.250Z"));
}

TEST(SetlistReadState, EncodesUtcTimesWithMilliseconds)
{
    const SetlistReadState state({{QStringLiteral("s1"), utc("2026-03-01T10:00:00Z")}});
    EXPECT_EQ(state.encode(), R"({"s1":"2026-03-01T10:00:00.000Z"})");
}

TEST(SetlistReadState, UnreadWhenNeverViewedOrChangedSince)
{
    const QDateTime t = utc("2026-03-01T10:00:00.000Z");
    const SetlistReadState state({{QStringLiteral("seen"), t}});
    EXPECT_FALSE(state.isUnread(QStringLiteral("seen"), t));
    EXPECT_TRUE(state.isUnread(QStringLiteral("seen"), t.addSecs(1)));
    EXPECT_TRUE(state.isUnread(QStringLiteral("never"), t));
}

TEST(SetlistReadRecorder, ConcurrentViewsOfTwoSetlistsBothEndUpStored)
{
    SlowSettingsRepository store;
    SetlistReadRecorder recorder(store);
    auto first = recorder.markViewed(QStringLiteral("a"), utc("2026-03-01T10:00:00.000Z"));
    auto second = recorder.markViewed(QStringLiteral("b"), utc("2026-03-02T10:00:00.000Z"));
    awaitTask(std::move(first));
    const SetlistReadState last = awaitTask(std::move(second));
    EXPECT_EQ(last.lastViewed().keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(SetlistReadState::decode(store.inner.values.value(QStringLiteral("setlist_last_viewed"))).lastViewed().size(), 2);
}

TEST(SetlistReadRecorder, AFailedWriteFailsOnlyItsOwnCall)
{
    FakeSettingsRepository store;
    SetlistReadRecorder recorder(store);
    store.failingWriteKeys.insert(QStringLiteral("setlist_last_viewed"));
    EXPECT_THROW(awaitTask(recorder.markViewed(QStringLiteral("a"), utc("2026-03-01T10:00:00.000Z"))), StateError);
    store.failingWriteKeys.clear();
    const SetlistReadState state = awaitTask(recorder.markViewed(QStringLiteral("b"), utc("2026-03-01T10:00:00.000Z")));
    EXPECT_EQ(state.lastViewed().keys(), QStringList{QStringLiteral("b")});
}
