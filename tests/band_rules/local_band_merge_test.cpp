/*
 * Checks when the content of a local band is offered for merging into a cloud band, and what the
 * offer says. Each test fills the fixture's in-memory style library with songs, notes, setlists
 * and memberships, then asks for the offer and reads its counts, targets and duplicates. The offer
 * leaves out shipped samples the user has not touched, so a band holding nothing else is pristine
 * and gets no offer. The answer to the prompt is stored apart, by band and user.
 */
#include "band/band_library.h"
#include "band_rules/local_band_merge.h"
#include "data/repository/settings_repository.h"
#include "support/qt_printers.h"

namespace {

struct LocalBandMergeTest : ::testing::Test, BandLibrary {
    Band local = band("My Band", "LOCAL1");
    Band cloud = band("The Nomads", "NOMAD1");

    LocalBandMergeTest() { member(cloud.id(), "me", MembershipRole::Leader); }

    bool pristine(const Band &b) { return awaitTask(bandIsPristine(b.id(), repositories, shipped)); }
    // Without a band the resolver looks for one itself; with a band it judges that one. Both paths
    // run as user "me", who leads the cloud band from the constructor and so has a target.
    std::optional<LocalBandMergeOffer> offer(std::optional<Band> b = std::nullopt)
    {
        return awaitTask(resolveLocalBandMergeOffer(repositories, std::move(b), "me", shipped));
    }
};

} // namespace

TEST_F(LocalBandMergeTest, OnlyUntouchedSampleContentLeavesABandPristine)
{
    // This local hides the fixture's own `shipped`, but pristine() is a member and still compares
    // against the fixture's one.
    const Song shipped = sample(local.id());
    setlist(local.id(), {shipped.id()});
    EXPECT_TRUE(pristine(local));

    struct Case {
        const char *name;
        std::function<void(BandLibrary &, const Band &, const Song &)> change;
    };
    // Each change alone has to end the pristine state. The tag comparison minds case, so "sample"
    // marks a user's song even though title, artist and chart match the shipped one.
    const std::vector<Case> cases = {
        {"a note", [](BandLibrary &l, const Band &b, const Song &s) { l.note(b.id(), s.id()); }},
        {"an empty setlist", [](BandLibrary &l, const Band &b, const Song &) { l.setlist(b.id(), {}); }},
        {"a break between samples", [](BandLibrary &l, const Band &b, const Song &s) { l.setlist(b.id(), {s.id(), "break:Encore", s.id()}); }},
        {"a song tagged sample in lower case", [](BandLibrary &l, const Band &b, const Song &) { l.song(b.id(), "Shipped", "The Samples", {"sample"}, "[G]shipped chart"); }},
        {"a sample whose chart changed", [](BandLibrary &l, const Band &b, const Song &) { l.song(b.id(), "Shipped", "The Samples", {"Sample"}, "[G]my own take"); }},
        {"a sample whose title changed", [](BandLibrary &l, const Band &b, const Song &) { l.song(b.id(), "Shipped (live)", "The Samples", {"Sample"}, "[G]shipped chart"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh band for each case keeps one change from hiding the effect of the next.
        const Band other = band(QStringLiteral("Band ") + c.name, "LOCAL1");
        const Song otherSample = sample(other.id());
        c.change(*this, other, otherSample);
        EXPECT_FALSE(pristine(other));
    }
}

TEST_F(LocalBandMergeTest, AChangedSampleIsOfferedAsTheUsersSongAndAnUntouchedOneStaysBehind)
{
    const Song untouched = sample(local.id());
    const Song changed = song(local.id(), "Shipped", "The Samples", {"Sample"}, "[G]shipped chart, my way");
    // The chart is untouched here, but the note on it makes the song count as the user's.
    const Song annotated = sample(local.id());
    note(local.id(), annotated.id());
    setlist(local.id(), {untouched.id()});
    setlist(local.id(), {untouched.id(), changed.id()});

    const QSet<QString> samples = awaitTask(sampleSongIdsIn(local.id(), repositories, shipped));
    EXPECT_EQ(samples, QSet<QString>{untouched.id()});
    const std::optional<LocalBandMergeOffer> found = offer();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->band.id(), local.id());
    // The two songs are the changed and the annotated one. Of the two setlists only the second
    // counts, as the first holds nothing but the untouched sample.
    EXPECT_EQ(found->songCount, 2);
    EXPECT_EQ(found->setlistCount, 1);
    EXPECT_EQ(found->itemSummary(), "2 songs and 1 setlist");
}

TEST_F(LocalBandMergeTest, ABandOfNotesAloneIsOfferedForItsPracticeNotes)
{
    // Notes kept on a song deleted for good; an annotated sample would move as the user's song.
    note(local.id(), "purged-song");
    const std::optional<LocalBandMergeOffer> found = offer();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->itemSummary(), "practice notes");
}

TEST_F(LocalBandMergeTest, TargetsAreLiveCloudBandsTheUserLeadsThatStillSync)
{
    // Gives the local band content worth moving, so that an offer exists whose targets can be
    // checked.
    song(local.id(), "Mine");
    const Band contributed = band("Contributed", "CONTR1");
    member(contributed.id(), "me", MembershipRole::Contributor);
    const Band unsynced = band("Unsynced", "UNSYN1");
    member(unsynced.id(), "me", MembershipRole::Leader);
    awaitTask(repositories.settings().set("unsyncedBandIds", unsynced.id()));
    const Band another = band("Another", "ANOTH1");
    member(another.id(), "someone", MembershipRole::Leader);

    const std::optional<LocalBandMergeOffer> found = offer();
    ASSERT_TRUE(found);
    // Three bands drop out, each for its own reason: "Contributed" for the role, "Unsynced" for
    // the setting, and "Another" because someone else leads it.
    ASSERT_EQ(found->targets.size(), 1u);
    EXPECT_EQ(found->targets.front().id(), cloud.id());

    member(contributed.id(), "other", MembershipRole::Leader);
    awaitTask(repositories.memberships().create(local.id(), "me", "me", MembershipRole::Leader, "me"));
    EXPECT_FALSE(awaitTask(resolveLocalBandMergeOffer(repositories, std::nullopt, "nobody", shipped))) << "leads no band";
}

TEST_F(LocalBandMergeTest, NoOfferForACloudBandAPristineBandOrAnUnknownOne)
{
    sample(local.id());
    EXPECT_FALSE(offer()) << "pristine bands are passed over";
    EXPECT_FALSE(offer(local)) << "a pristine band given";
    EXPECT_FALSE(offer(cloud));
    song(local.id(), "Mine");
    // The code equals that of the local band, so the refusal rests on the id, which no stored band
    // has.
    Band::Fields stranger;
    stranger.id = "gone";
    stranger.bandCode = "LOCAL1";
    EXPECT_FALSE(offer(Band(stranger)));
    EXPECT_TRUE(offer(local));
}

TEST_F(LocalBandMergeTest, DuplicatesCountTargetSongsOfTheSameTitleAndArtistAcrossCaseAndOuterSpaces)
{
    song(local.id(), "Wonderwall", "Oasis");
    song(local.id(), "Creep", "Radiohead");
    song(cloud.id(), "  wonderwall ", "OASIS ");
    song(cloud.id(), "Creep", "Someone Else");
    const std::optional<LocalBandMergeOffer> found = offer();
    ASSERT_TRUE(found);
    // "  wonderwall " by "OASIS " matches despite case and outer spaces; "Creep" does not, because
    // the artist differs.
    EXPECT_EQ(found->duplicatesByTarget.value(cloud.id()), 1);
    EXPECT_EQ(duplicateKey(" A ", "b"), duplicateKey("a", " B "));
    // Title and artist stay separate in the key. Simply joined, both pairs would read "ab" and
    // count as duplicates.
    EXPECT_NE(duplicateKey("ab", ""), duplicateKey("a", "b"));
}

TEST_F(LocalBandMergeTest, AnAnswerIsRememberedPerBandAndUser)
{
    awaitTask(markMergePromptAnswered(local.id(), repositories, "me"));
    EXPECT_TRUE(awaitTask(mergePromptAnswered(local.id(), repositories, "me")));
    EXPECT_FALSE(awaitTask(mergePromptAnswered(local.id(), repositories, "you")));
    EXPECT_FALSE(awaitTask(mergePromptAnswered(cloud.id(), repositories, "me")));
}
