/*
 * Drives SetlistPlaythrough through a page double that logs its callbacks, once over a set and
 * once over a library sequence. Set steps take their songs from the context and enter them at
 * once. Library steps ask the page's load function for a song and wait, so the tests decide when
 * and in which order loads finish. The cases cover the ends of a sequence, songs that are gone,
 * overtaken loads and a page destroyed while a load is pending.
 */
#include "screen_models/setlist/setlist_playthrough.h"

#include "common/async/completion.h"
#include "screens/setlist/setlist_test_records.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A song page that records what it was told; its loads finish when the test says so.
struct PlaythroughPage : SetlistPlaythroughHost {
    QStringList entered;
    QStringList changedEntries;
    // Indexing creates a missing completion, so a load and finishLoad meet at the same one
    // whichever comes first. Copies share their outcome, which lets a waiting load hold its own
    // copy.
    std::map<QString, Completion<std::optional<Song>>> loads;
    // Declared last, so it is destroyed first, while the lists and completions it may still reach
    // through the page exist.
    SetlistPlaythrough playthrough{*this};

    void enterSong(const Song &song, const std::optional<SetlistEntry> &entry) override
    {
        // A song entered from a set is logged with its entry's order, as "A@0"; one from the
        // library has no entry and is logged as the bare id.
        entered << song.id() + (entry ? QStringLiteral("@") + QString::number(entry->order()) : QString());
    }
    void didChangePlayEntry(const SetlistPlayEntry &entry) override { changedEntries << entry.song.id(); }

    void openLibrary(std::vector<QString> ids, int index)
    {
        // The opening song is entered first, without a set context, and the sequence for later
        // steps is added after it. The id must be read here because the next statement moves the
        // list away.
        playthrough.initPlaythrough(std::nullopt, testSong(ids[static_cast<std::size_t>(index)]));
        playthrough.initLibrarySequence(LibrarySongSequence{std::move(ids), index}, [this](QString id) { return load(id); });
    }
    Task<std::optional<Song>> load(QString id)
    {
        // The copy lives in the coroutine's frame, so after the wait nothing here touches the
        // page, which may be gone by then.
        const Completion<std::optional<Song>> done = loads[id];
        co_return co_await done;
    }
    void finishLoad(const QString &id, bool found)
    {
        // An empty result stands for a song that no longer exists. The events are processed
        // afterwards so that the waiting step has run before the test looks at the page.
        loads[id].complete(found ? std::optional<Song>(testSong(id)) : std::nullopt);
        processPendingEvents();
    }
};

// Builds a set without breaks: one empty label per song, as the labels run parallel to the
// entries.
SetlistPlayContext setContext(const QStringList &ids, int index)
{
    std::vector<SetlistPlayEntry> entries;
    for (const QString &id : ids)
        entries.push_back(SetlistPlayEntry{testSong(id), songEntry(id, static_cast<qint64>(entries.size()))});
    return SetlistPlayContext(std::move(entries), index, std::vector<std::optional<QString>>(ids.size()), {});
}

TEST(SetlistPlaythrough, ASetStepsWithoutWrapping)
{
    PlaythroughPage page;
    page.playthrough.initPlaythrough(setContext({"A"}, 0), testSong(QStringLiteral("A")));
    EXPECT_EQ(page.entered, QStringList({"A@0"}));
    EXPECT_EQ(page.playthrough.sequencePositionLabel(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(page.playthrough.hasNext());
    EXPECT_FALSE(page.playthrough.hasPrevious());
    page.playthrough.goNext();
    page.playthrough.goPrevious();
    EXPECT_EQ(page.entered.size(), 1) << "a one-song set steps nowhere";

    PlaythroughPage three;
    // From B at 1, the first step enters C and the second finds no next song. Position 7 is
    // outside 0 to 2, position 0 enters A, and the step back from there does nothing.
    three.playthrough.initPlaythrough(setContext({"A", "B", "C"}, 1), testSong(QStringLiteral("B")));
    three.playthrough.goNext();
    three.playthrough.goNext();
    three.playthrough.goToIndex(7);
    three.playthrough.goToIndex(0);
    three.playthrough.goPrevious();
    EXPECT_EQ(three.entered, QStringList({"B@1", "C@2", "A@0"})) << "stops at either end; a position outside is ignored";
    // B is missing because opening the set enters the song without reporting a changed entry; just
    // the two moves report one.
    EXPECT_EQ(three.changedEntries, QStringList({"C", "A"}));
    EXPECT_EQ(three.playthrough.sequencePositionLabel(), QStringLiteral("1 / 3"));
}

TEST(SetlistPlaythrough, ALibraryStepSkipsRemovedSongsAndStopsAtTheEnd)
{
    PlaythroughPage page;
    page.openLibrary({"id1", "id2", "id3"}, 0);
    EXPECT_EQ(page.playthrough.sequencePositionLabel(), QStringLiteral("1 / 3"));

    // The step aims at position 1. When id2 turns out to be gone, it goes on to id3 by itself,
    // without a second goNext.
    page.playthrough.goNext();
    EXPECT_EQ(page.playthrough.pendingLibraryPosition(), 1);
    page.finishLoad(QStringLiteral("id2"), false);
    page.finishLoad(QStringLiteral("id3"), true);

    EXPECT_EQ(page.entered, QStringList({"id1", "id3"}));
    EXPECT_TRUE(page.changedEntries.isEmpty()) << "library steps only enter the song";
    EXPECT_EQ(page.playthrough.sequencePositionLabel(), QStringLiteral("3 / 3"));
    // Once the song is entered the target is cleared, and the position label comes from the new
    // place.
    EXPECT_EQ(page.playthrough.pendingLibraryPosition(), std::nullopt);
    EXPECT_FALSE(page.playthrough.hasNext());
    page.playthrough.goNext();
    processPendingEvents();
    EXPECT_EQ(page.entered.size(), 2);
}

TEST(SetlistPlaythrough, QuickStepsEnterOnlyTheLastSong)
{
    PlaythroughPage page;
    page.openLibrary({"id1", "id2", "id3", "id4"}, 0);
    // The targets are 1 and then 2, although the page still shows id1, so two quick presses move
    // two songs on.
    page.playthrough.goNext();
    page.playthrough.goNext();
    EXPECT_EQ(page.playthrough.pendingLibraryPosition(), 2) << "the second step starts from the first's target";

    // The loads finish in reverse order. id3 belongs to the newest step and is entered; id2
    // arrives later for a step that was replaced, and entering it would pull the page back to
    // position 2 of 4.
    page.finishLoad(QStringLiteral("id3"), true);
    page.finishLoad(QStringLiteral("id2"), true);

    EXPECT_EQ(page.entered, QStringList({"id1", "id3"})) << "the slow first load is dropped";
    EXPECT_EQ(page.playthrough.sequencePositionLabel(), QStringLiteral("3 / 4"));
}

TEST(SetlistPlaythrough, ALoadAfterThePageClosedChangesNothing)
{
    // Held by pointer so that the page can be destroyed in mid-test while its load is suspended.
    auto page = std::make_unique<PlaythroughPage>();
    page->openLibrary({"id1", "id2"}, 0);
    page->playthrough.goNext();
    // The completion has to be copied out first, because the map that holds it goes away with the
    // page.
    const Completion<std::optional<Song>> pending = page->loads[QStringLiteral("id2")];
    page.reset();
    pending.complete(testSong(QStringLiteral("id2")));
    processPendingEvents();
    SUCCEED() << "no use of the closed page (the sanitizer would stop here)";
}

} // namespace
