/*
 * Checks how SongRowWatcher passes changes of a stored song row to the page that shows it. A
 * published row is compared with the displayed song and applied if it differs; an empty row means
 * the song was purged. While guardLocalEdit runs an edit, both are held back, and the end of the
 * outermost edit releases them. The page double logs applied rows by their updatedBy, so the tests
 * can tell which row arrived and in what order.
 */
#include "screen_models/setlist/song_row_watcher.h"

#include "common/async/completion.h"
#include "common/errors.h"
#include "fakes/fake_song_repository.h"
#include "screens/setlist/setlist_test_records.h"
#include "support/event_loop.h"
#include "support/started_task.h"

#include <gtest/gtest.h>

namespace {

// A page showing one song; it records what the watch told it, in order.
struct WatchingPage : SongRowWatcherHost {
    // The watch begins in the constructor body, when shown already has its value; its id picks the
    // row, and the watcher compares against it.
    explicit WatchingPage(FakeSongRepository &songs) : watcher(*this, songs) { watcher.watchSongRow(shown.id()); }

    Song shown = testSong(QStringLiteral("s1"), QStringLiteral("G"));
    QStringList events;
    SongRowWatcher watcher;

    const Song &displayedSong() const override { return shown; }
    void applySongRowUpdate(const Song &row) override
    {
        events << QStringLiteral("apply ") + row.updatedBy();
        // Taking over the row makes it the base of the next comparison; otherwise the same row
        // would count as a change again.
        shown = row;
    }
    void handleSongRowPurged() override { events << QStringLiteral("purged"); }
};

// A local edit that runs until the test finishes it, then succeeds or fails.
struct HeldEdit {
    Completion<bool> finish;
    // The returned function shares its outcome with finish through a copied completion, so the
    // test can end the edit from outside.
    std::function<Task<>()> action()
    {
        return [done = finish]() -> Task<> {
            // Captures belong to the lambda object, not to the coroutine, so the completion is
            // copied into the coroutine's frame before it suspends.
            const Completion<bool> wait = done;
            if (!co_await wait)
                throw StateError(QStringLiteral("write failed"));
        };
    }
};

// The repository is declared before the page because the page's watcher refers to it; the page is
// therefore destroyed first.
struct SongRowWatcherTest : ::testing::Test {
    FakeSongRepository songs;
    WatchingPage page{songs};

    Song changedBy(const QString &author) const
    {
        // Differs from the shown song in updatedBy alone, which is enough to count as a change and
        // also names the row in the log.
        return page.shown.copyWith({.updatedBy = author});
    }
    void emitRow(std::optional<Song> row)
    {
        // Publishes to the row's subscribers and then runs the event loop, so that a delivery has
        // reached the page on return.
        songs.row(QStringLiteral("s1")).publish(std::move(row));
        processPendingEvents();
    }
};

TEST_F(SongRowWatcherTest, AppliesARowThatDiffersInAnySyncedField)
{
    emitRow(page.shown);
    EXPECT_TRUE(page.events.isEmpty()) << "an equal row is ignored";

    emitRow(page.shown.copyWith({.updatedAt = page.shown.updatedAt().addSecs(5)}));
    EXPECT_EQ(page.events, QStringList({"apply u"})) << "a change of updatedAt alone is a change";

    // This row is published on the stream of s1 but carries another id, so it is the id in the row
    // that decides.
    emitRow(testSong(QStringLiteral("other")).copyWith({.updatedBy = QStringLiteral("x")}));
    EXPECT_EQ(page.events.size(), 1) << "another song's row is ignored";
}

TEST_F(SongRowWatcherTest, ChangesDuringAnEditCauseOneReadAtItsEnd)
{
    HeldEdit edit;
    // Declared before the started task, so the function outlives the coroutine made from it.
    std::function<Task<>()> action = edit.action();
    StartedTask<void> guarded(plainTask(page.watcher.guardLocalEdit(action)));
    emitRow(changedBy(QStringLiteral("first")));
    emitRow(changedBy(QStringLiteral("second")));
    EXPECT_TRUE(page.events.isEmpty()) << "held while the edit runs";
    // The stored row differs from both published ones, which shows that the release reads the
    // repository and does not replay "first" or "second".
    songs.rows.insert_or_assign(QStringLiteral("s1"), changedBy(QStringLiteral("stored")));

    edit.finish.complete(true);
    ASSERT_TRUE(guarded.finish());

    EXPECT_EQ(songs.getByIdReads, 1);
    EXPECT_EQ(page.events, QStringList({"apply stored"})) << "the row as stored at the end, not the held one";
    EXPECT_EQ(page.watcher.localEditDepth(), 0);
}

TEST_F(SongRowWatcherTest, APurgeDuringAnEditRunsAtItsEndBeforeAHeldChange)
{
    HeldEdit outer;
    HeldEdit inner;
    std::function<Task<>()> outerAction = outer.action();
    std::function<Task<>()> innerAction = inner.action();
    StartedTask<void> first(plainTask(page.watcher.guardLocalEdit(outerAction)));
    StartedTask<void> nested(plainTask(page.watcher.guardLocalEdit(innerAction)));
    // Both kinds are now held, the change first and the purge second. Depth goes from 2 to 1 when
    // the inner edit ends, which releases nothing, and to 0 with the outer one. The purge then
    // runs alone: reading the song again would be of no use to a page whose song is gone.
    emitRow(changedBy(QStringLiteral("held")));
    emitRow(std::nullopt);

    inner.finish.complete(true);
    ASSERT_TRUE(nested.finish());
    EXPECT_TRUE(page.events.isEmpty()) << "only the outermost edit releases";

    outer.finish.complete(true);
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(page.events, QStringList({"purged"}));
    EXPECT_EQ(songs.getByIdReads, 0) << "the held change waits for the next release";
}

TEST_F(SongRowWatcherTest, AFailingEditStillReleasesBeforeItsFailureReachesTheCaller)
{
    HeldEdit edit;
    std::function<Task<>()> action = edit.action();
    StartedTask<void> guarded(plainTask(page.watcher.guardLocalEdit(action)));
    emitRow(std::nullopt);

    // The action throws after its wait. The purge still has to reach the page and the hold has to
    // end, or later rows would stay held for good; the exception then goes on to the caller.
    edit.finish.complete(false);
    ASSERT_TRUE(guarded.finish());

    EXPECT_TRUE(guarded.failure<StateError>());
    EXPECT_EQ(page.events, QStringList({"purged"}));
    EXPECT_FALSE(page.watcher.songRowUpdatesHeld());
}

TEST_F(SongRowWatcherTest, ARowOfThePreviousSongNoLongerArrives)
{
    page.watcher.watchSongRow(QStringLiteral("s2"));
    emitRow(std::nullopt);
    // The page still shows s1 and this row differs from it, so it would be applied if the old
    // subscription were alive.
    emitRow(changedBy(QStringLiteral("late")));
    EXPECT_TRUE(page.events.isEmpty());
    EXPECT_EQ(songs.row(QStringLiteral("s1")).subscriberCount(), 0u);
}

} // namespace
