/*
 * Seeds the tour library and saves pictures of the Setlists tab and of one setlist's detail page,
 * each at 1000 and 420 wide. Both tests push a new screen for each picture and remove it before
 * the next one. The assertions only make sure that the seeded data is rich enough for the pictures
 * to be worth looking at; the look itself is left to a person.
 */
#include "data/repository/first_value.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"
#include "screens/library/library_browser_scaffold.h"
#include "screens/setlist/setlist_detail_screen.h"
#include "screens/setlist/setlist_list_screen.h"
#include "screens/setlist/setlist_screen_fixture.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "support/widget_grab.h"

#include <QTemporaryDir>

namespace {

// The Setlists tab and a setlist detail over the seeded tour library, at the window sizes of the
// library pages, for a person to look at (STAGEQUIRE_GRAB_DIR).
class SetlistTourGrabTest : public SetlistScreenFixture {
protected:
    void SetUp() override
    {
        SetlistScreenFixture::SetUp();
        // Replaces the fixture's band with the seeded one, so setlists() and the pages below read
        // the tour data.
        bandId = awaitTask(tour.seedFirstRunBands(QStringLiteral("local-user"))).tourBand.id();
        settleLibrary();
    }
    std::vector<Setlist> setlists() { return awaitTask(firstValue(repositories.setlists().watchAll(bandId))); }

    // Must stay above samples, whose initializer copies this directory's path; tour in turn is
    // built from samples.
    QTemporaryDir artRoot;
    ResourceAssetBundle assets;
    SampleSongs samples{repositories, assets, [root = artRoot.path()]() -> Task<QString> { co_return root; }};
    TourLibrary tour{samples};
};

TEST_F(SetlistTourGrabTest, SetlistsTabAsTilesAndRows)
{
    for (const auto &[width, height] : {std::pair{1000, 700}, std::pair{420, 700}}) {
        root.resize(width, height);
        // artSize belongs to the fixture and keeps its step between screens: the 420 wide round
        // starts from the step 0 that the 1000 wide round ended on.
        for (int step : {3, 0}) {
            awaitTask(step == 0 ? artSize.stepDown(width) : artSize.stepUp(width));
            // Ends only on the exact step, so both 3 and 0 must be reachable at each width.
            while (artSize.step() != step)
                awaitTask(step == 0 ? artSize.stepDown(width) : artSize.stepUp(width));
            auto *screen = new SetlistListScreen(services(), bandId, SetlistListScreen::Tab{1, {}});
            pushPage(screen);
            settleLibrary();
            // Tied to the seed: a tour library with another number of setlists needs another
            // number here.
            ASSERT_EQ(screen->visibleSetlists().size(), 2u);
            saveWidgetGrab(root, QStringLiteral("setlists_tab_%1_step%2").arg(width).arg(step));
            pages().remove(screen);
            settle();
        }
    }
}

TEST_F(SetlistTourGrabTest, DetailWithBreaksAndOverriddenRows)
{
    const std::vector<Setlist> all = setlists();
    ASSERT_FALSE(all.empty());
    const Setlist &seeded = all.front();
    std::vector<SetlistEntry> entries = seeded.entries();
    // Two entries get overrides and the break goes in behind them, so a third is needed for the
    // break to stand between songs.
    ASSERT_GE(entries.size(), 3u);
    entries[0] = entries[0].copyWith({.keyOverride = QStringLiteral("A"), .capoOverride = 2});
    entries[1] = entries[1].copyWith({.tempoOverride = 132});
    entries.insert(entries.begin() + 2, SetlistEntry::breakEntry(QStringLiteral("Set 2"), 2));
    // The insertion moved the later entries by one place, so each order is rewritten from the
    // position: the break keeps 2 and the former third entry gets 3.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = entries[i].copyWith({.order = static_cast<qint64>(i)});
    // The page is opened with the setlist that update() returned, so page and repository start
    // from the same edit.
    const Setlist edited = awaitTask(repositories.setlists().update(seeded.copyWith({.entries = entries})));
    settleLibrary();
    for (const auto &[width, height] : {std::pair{1000, 700}, std::pair{420, 700}}) {
        root.resize(width, height);
        auto *screen = new SetlistDetailScreen(services(), edited);
        pushPage(screen);
        settleLibrary();
        screen->list()->select(1);
        settle();
        saveWidgetGrab(root, QStringLiteral("setlist_detail_%1").arg(width));
        pages().remove(screen);
        settleLibrary();
    }
}

} // namespace
