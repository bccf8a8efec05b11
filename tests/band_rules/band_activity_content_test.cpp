/*
 * Watches a band's activity lists over repositories and checks that content arrives once a
 * listener subscribes, follows later changes, stops when the subscription is released and resumes
 * with current data.
 */
#include "band/band_library.h"
#include "band_rules/band_activity_content.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

namespace {

struct BandActivityContentTest : ::testing::Test, BandLibrary {
    // Must precede watch, whose initialiser reads this band's id; the BandLibrary:: prefix is
    // needed because the field hides the method of the same name.
    Band band = BandLibrary::band("The Nomads", "NOMAD1");
    std::unique_ptr<BandActivityContentWatch> watch = watchBandActivityContent(repositories, band.id());
    std::vector<BandActivityContent> seen;

    Subscription listen()
    {
        return watch->subscribe([this](const BandActivityContent &content) { seen.push_back(content); });
    }
};

} // namespace

TEST_F(BandActivityContentTest, EmitsOnceAllFiveListsArrivedThenOnEveryChangeWhileSomeoneListens)
{
    song(band.id(), "Old");
    Subscription first = listen();
    ASSERT_TRUE(processEventsUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back().songs.size(), 1u);
    EXPECT_TRUE(seen.back().deletedSongs.empty());

    const Song added = song(band.id(), "New");
    ASSERT_TRUE(processEventsUntil([&] { return !seen.empty() && seen.back().songs.size() == 2; }));
    awaitTask(repositories.songs().softDelete(added.id(), "ada"));
    ASSERT_TRUE(processEventsUntil([&] { return seen.back().deletedSongs.size() == 1; }));

    first.release();
    const std::size_t heard = seen.size();
    song(band.id(), "Unheard");
    processPendingEvents();
    EXPECT_EQ(seen.size(), heard) << "nothing is watched without a listener";

    Subscription again = listen();
    // Two songs again: Old and Unheard, since New was soft-deleted. Data written while nobody
    // listened is therefore picked up.
    EXPECT_TRUE(processEventsUntil([&] { return seen.size() > heard && seen.back().songs.size() == 2; }))
        << "the new listener hears the current content";
}
