/*
 * Checks the model behind a setlist's page: editing entries, saving them after a quiet period,
 * handing out contexts for playing, and taking in changes stored by others. The fixture wires the
 * model to fake repositories and a virtual clock, so a test decides when the quiet period ends and
 * then lets pending events run. Edits change the model's own list at once and reach the repository
 * later as one write. Playing works on a narrower list than the page, without breaks or removed
 * songs, so indices into the two differ.
 */
#include "screen_models/setlist/setlist_detail_model.h"

#include "common/log.h"
#include "data/repository/local_identity.h"
#include "fakes/fake_setlist_repository.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/fake_song_repository.h"
#include "fakes/virtual_clock.h"
#include "screens/setlist/setlist_test_records.h"
#include "settings/setlist_read_state.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A detail page's model over in-memory repositories: songs A, B and C, of which the band still has A and C.
struct SetlistDetailModelTest : ::testing::Test {
    // The members are declared in order of dependence: the repository takes the clock and the read
    // recorder takes the settings. The model comes last and is therefore destroyed first, while
    // everything it refers to still exists.
    VirtualClock clock;
    FakeSetlistRepository setlists{clock};
    FakeSongRepository songs;
    FakeSettingsRepository settings;
    SetlistReadRecorder reads{settings};
    LocalIdentity identity;
    // The model asks for this through a callback, so a test can withdraw the right after opening
    // the page.
    bool mayEdit = true;
    QStringList messages;
    int rowChanges = 0;
    std::unique_ptr<SetlistDetailModel> model;

    // Stores the setlist and opens a model on it. All three songs are in the repository, but the
    // model is told of just A and C, which makes B a song the band no longer has. It may be called
    // again in one test: rows are overwritten and the model is replaced.
    void open(std::vector<SetlistEntry> entries)
    {
        for (const QString id : {"A", "B", "C"})
            songs.rows.insert_or_assign(id, testSong(id, QStringLiteral("G")));
        const Setlist setlist({.id = QStringLiteral("set1"), .bandId = QStringLiteral("band"), .name = QStringLiteral("Friday"),
                               .entries = std::move(entries), .updatedAt = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC)});
        setlists.store(setlist);
        model = std::make_unique<SetlistDetailModel>(
            setlist, SetlistDetailModel::Services{setlists, songs, identity, reads, clock, [this] { return mayEdit; },
                                                  [this](const QString &message) { messages << message; }});
        model->setOnRowsChanged([this] { ++rowChanges; });
        model->setSongs({testSong(QStringLiteral("A")).toSummary(), testSong(QStringLiteral("C")).toSummary()});
    }
    // Advancing the clock makes the save due; the event loop then has to run for the write to
    // finish.
    void afterQuietPeriod()
    {
        clock.advance(SetlistDetailModel::kSaveQuietPeriod);
        processPendingEvents();
    }
    std::vector<SetlistEntry> stored() const { return setlists.rows.at(QStringLiteral("set1")).entries(); }
    // Gives "song:order" per stored entry, read from the repository and not from the model, so it
    // shows what was really saved.
    QStringList storedIds() const
    {
        QStringList ids;
        for (const SetlistEntry &entry : stored())
            ids << entry.songId() + QLatin1Char(':') + QString::number(entry.order());
        return ids;
    }
    std::optional<SetlistPlayContext> contextAt(int index) { return awaitTask(model->buildPlayContext(index)); }
    std::optional<SetlistPlayContext> perform(int highlighted) { return awaitTask(model->performContext(highlighted)); }
};

TEST_F(SetlistDetailModelTest, ABurstOfEditsIsOneWriteOfTheWholeListOntoTheStoredRow)
{
    open({songEntry("A", 0), songEntry("B", 1), songEntry("C", 2)});
    // The stored row gets a new name behind the model's back. A save that wrote back the setlist
    // as it was opened would undo the renaming.
    setlists.store(setlists.rows.at(QStringLiteral("set1")).copyWith({.name = QStringLiteral("Renamed elsewhere")}));
    // A, B, C becomes C, A, B; removing index 2 then drops B and leaves C, A, numbered 0 and 1.
    model->reorder(2, 0);
    clock.advance(200ms);
    model->removeAt(2);
    clock.advance(200ms);
    EXPECT_TRUE(setlists.writes.isEmpty()) << "each change restarts the quiet period";

    afterQuietPeriod();

    EXPECT_EQ(setlists.writes, QStringList({"update Renamed elsewhere"}));
    EXPECT_EQ(storedIds(), QStringList({"C:0", "A:1"}));
    const Setlist saved = setlists.rows.at(QStringLiteral("set1"));
    EXPECT_EQ(saved.updatedBy(), QStringLiteral("local-user"));
    // The read state is loaded afresh from the settings, so this also shows that the save recorded
    // the new time there.
    EXPECT_FALSE(awaitTask(SetlistReadState::load(settings)).isUnread(saved)) << "the own edit leaves no dot";
}

TEST_F(SetlistDetailModelTest, ClosingWithinTheQuietPeriodStillSaves)
{
    open({songEntry("A", 0), songEntry("C", 1)});
    model->reorder(0, 1);
    // The clock is not advanced here: destroying the model must itself start the pending save,
    // which then finishes without the model.
    model.reset();
    processPendingEvents();
    EXPECT_EQ(storedIds(), QStringList({"C:0", "A:1"}));
}

TEST_F(SetlistDetailModelTest, AFailingWriteIsShownNotThrown)
{
    open({songEntry("A", 0), songEntry("C", 1)});
    setlists.failWrites = true;
    // The failure is expected, so its log output is swallowed for the length of the test.
    ScopedLogSink quiet([](LogChannel, const QString &) {});
    model->removeAt(0);
    afterQuietPeriod();
    EXPECT_EQ(messages, QStringList({"Couldn't save this setlist."}));
    EXPECT_EQ(model->editor().count(), 1) << "the page keeps its list";
}

TEST_F(SetlistDetailModelTest, WithoutTheRightNothingIsEditedOrSaved)
{
    open({songEntry("A", 0), breakAt("Set 2", 1), songEntry("C", 2)});
    mayEdit = false;
    EXPECT_FALSE(model->removeAt(0));
    EXPECT_FALSE(model->reorder(0, 1));
    EXPECT_FALSE(model->insertBreak(0, QStringLiteral("Set 1")));
    EXPECT_FALSE(model->appendSongs({"B"}));

    // A play context can still be built without the right to edit. A key changed there is kept for
    // this session but not written.
    const std::optional<SetlistPlayContext> context = contextAt(0);
    ASSERT_TRUE(context);
    awaitTask(context->onEntryChanged()(0, songEntry("A", 0).copyWith({.keyOverride = QStringLiteral("A")})));
    afterQuietPeriod();

    EXPECT_EQ(model->editor().rows()[0].entry.keyOverride(), QStringLiteral("A")) << "the row shows the chart view's key";
    EXPECT_EQ(context->current().entry.keyOverride(), QStringLiteral("A")) << "so does every copy of the context";
    EXPECT_TRUE(setlists.writes.isEmpty());
}

TEST_F(SetlistDetailModelTest, AnOverrideFromTheChartViewIsSavedWithTheRight)
{
    open({songEntry("A", 0), breakAt("Set 2", 1), songEntry("C", 2)});
    const std::optional<SetlistPlayContext> context = contextAt(2);
    ASSERT_TRUE(context);
    // The callback counts playable entries, not rows. C is row 2 on the page but entry 1 in the
    // context because the break is left out, and the change must land on row 2.
    awaitTask(context->onEntryChanged()(1, songEntry("C", 2).copyWith({.capoOverride = 3})));
    afterQuietPeriod();
    EXPECT_EQ(stored()[2].capoOverride(), 3);
    EXPECT_EQ(rowChanges, 1);
}

TEST_F(SetlistDetailModelTest, PlayContextsSkipBreaksAndRemovedSongs)
{
    // Just A and C can be played. Between them lie L2, L3 and the removed B, and of the two breaks
    // the later one, L3, is the label announced at A.
    open({breakAt("L1", 0), songEntry("A", 1), breakAt("L2", 2), breakAt("L3", 3), songEntry("B", 4), songEntry("C", 5),
          breakAt("L4", 6)});
    EXPECT_FALSE(contextAt(4)) << "B is no longer among the band's songs";
    EXPECT_FALSE(contextAt(3));
    const std::optional<SetlistPlayContext> atA = contextAt(1);
    ASSERT_TRUE(atA);
    EXPECT_EQ(atA->entries().size(), 2u);
    EXPECT_EQ(atA->upcomingBreakLabel(), QStringLiteral("L3"));

    // Row 0 is the break L1, for which contextAt would give nothing; performContext moves on to
    // the next playable entry.
    const std::optional<SetlistPlayContext> performed = perform(0);
    ASSERT_TRUE(performed) << "a highlighted break starts the set at its first song";
    EXPECT_EQ(performed->index(), 0);
    EXPECT_EQ(performed->current().song.id(), QStringLiteral("A"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SetlistDetailModelTest, NothingToPerform)
{
    // A set with no entries and one whose single song is gone give the same message. The fixture
    // lives through both rounds, so the messages are cleared each time.
    for (const std::vector<SetlistEntry> &entries : {std::vector<SetlistEntry>{}, std::vector<SetlistEntry>{songEntry("B", 0), breakAt("X", 1)}}) {
        messages.clear();
        open(entries);
        EXPECT_FALSE(perform(0));
        EXPECT_EQ(messages, QStringList({"Add a song to perform this set"})) << entries.size();
    }
}

TEST_F(SetlistDetailModelTest, AdoptsAnotherMembersEntriesOnlyWhileNothingIsPending)
{
    open({songEntry("A", 0)});
    // The row key is remembered to show that adopting a longer list leaves A's row the same row.
    const QString keyOfA = model->editor().rows()[0].rowKey;
    const Setlist opened = setlists.rows.at(QStringLiteral("set1"));
    model->storedSetlistsChanged({opened});
    EXPECT_EQ(rowChanges, 0) << "the list as opened";

    const Setlist added = opened.copyWith({.entries = std::vector<SetlistEntry>{songEntry("A", 0), songEntry("C", 1)}});
    model->storedSetlistsChanged({added});
    ASSERT_EQ(model->editor().count(), 2) << "an entry another member added appears";
    EXPECT_EQ(model->editor().rows()[0].rowKey, keyOfA);

    model->removeAt(0);
    // The removal of A has not been saved yet, so this incoming list with B must be ignored;
    // adopting it would lose the edit.
    model->storedSetlistsChanged({opened.copyWith({.entries = std::vector<SetlistEntry>{songEntry("B", 0)}})});
    EXPECT_EQ(model->editor().rows()[0].entry.songId(), QStringLiteral("C")) << "a pending local edit wins";
    afterQuietPeriod();
    // Once saved, the repository reports the model's own write back. It matches the list on the
    // page and must leave it alone.
    model->storedSetlistsChanged({setlists.rows.at(QStringLiteral("set1"))});
    EXPECT_EQ(storedIds(), QStringList({"C:0"}));
    EXPECT_EQ(model->editor().count(), 1) << "its own write is not adopted again";
}

} // namespace
