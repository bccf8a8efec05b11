/*
 * Checks the three-way merge that settles a local and a remote record against the version both
 * last agreed on, and the canonical text that breaks its ties. A field changed on one side follows
 * that side, and one changed on both goes to the newer side. The result reports local values that
 * gave way as lost and remote ones as replaced, and asks for no push where the merge equals the
 * remote document. The builders fill in whole documents, so two records differ only in the fields
 * a case names.
 */
#include "records/decode_error.h"
#include "records/sync_field_maps.h"
#include "support/qt_printers.h"
#include "sync/field_merge.h"

#include <gtest/gtest.h>

namespace {

// A song document: every field at its default, then the given ones.
Json songDoc(Json fields)
{
    // Both times default to 1000, so the 3000, 5000 and 7000 of the cases are later than the
    // agreed version and 500 is earlier.
    Json doc = {{"title", "Intro"}, {"artist", "A"},         {"songKey", nullptr}, {"tempo", nullptr},
                {"tags", Json::array()}, {"durationSeconds", nullptr}, {"autoscrollSeconds", nullptr},
                {"chordproBody", "[C]la"}, {"spotifyUrl", nullptr}, {"audioUrl", nullptr}, {"youtubeUrl", nullptr},
                {"chartIsPdf", nullptr}, {"updatedAt", 1000}, {"updatedBy", "base"}, {"chartUpdatedAt", 1000}, {"deleted", false}};
    // A given field replaces the default of the same name.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

Json setlistDoc(Json fields)
{
    // It has no chartUpdatedAt, and a setlist test relies on that to show that the merge adds
    // none.
    Json doc = {{"name", "Set"}, {"entries", Json::array()}, {"updatedAt", 1000}, {"updatedBy", "base"}, {"deleted", false}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        doc[it.key()] = it.value();
    return doc;
}

MergeResult mergeSongs(const std::optional<Json> &base, const Json &local, const Json &remote)
{
    // Songs name their work fields and a test for whether work really changed, and these decide
    // who gets the credit. Setlists pass an empty list and no such test, so their credit goes by
    // which side won fields.
    return mergeFields(songWorkFields(), base, local, remote, songSyncFields(), songWorkChanged);
}

} // namespace

TEST(MergeFields, SongFieldsFollowTheSideThatChangedThemAndTheCreditFollowsTheWork)
{
    // The base is all defaults, so a side has changed just the fields its case sets to another
    // value.
    const Json base = songDoc({});
    // The lost list names fields whose local value gave way, the replaced list those whose remote
    // value did.
    struct Case {
        const char *name;
        Json local;
        Json remote;
        Json expected; // the fields of the merge that the case is about
        QStringList lost;
        QStringList replaced;
        bool needsPush;
    };
    // In the first case the title changed only remotely and the chart only locally, so both
    // survive. The chart is work, so the credit goes to "me" and the chart time stays 3000, while
    // updatedAt takes the later of 3000 and 5000. In the key-line case the local body also wins,
    // but the credit stays with "them". In the case at time 500, comparing times alone would keep
    // artist "A"; "B" wins because only the remote side changed the field.
    const std::vector<Case> cases = {
        {"title remotely, chart locally: both kept, credit local, time of the newer side",
         songDoc({{"chordproBody", "[G]mine"}, {"updatedAt", 3000}, {"updatedBy", "me"}, {"chartUpdatedAt", 3000}}),
         songDoc({{"title", "Intro live"}, {"updatedAt", 5000}, {"updatedBy", "them"}}),
         {{"title", "Intro live"}, {"chordproBody", "[G]mine"}, {"updatedBy", "me"}, {"chartUpdatedAt", 3000}, {"updatedAt", 5000}},
         {}, {}, true},
        {"chart on both sides, remote newer: remote chart, local lost",
         songDoc({{"chordproBody", "[G]mine"}, {"updatedAt", 3000}, {"updatedBy", "me"}, {"chartUpdatedAt", 3000}}),
         songDoc({{"chordproBody", "[D]theirs"}, {"updatedAt", 5000}, {"updatedBy", "them"}, {"chartUpdatedAt", 5000}}),
         {{"chordproBody", "[D]theirs"}, {"updatedBy", "them"}, {"chartUpdatedAt", 5000}, {"updatedAt", 5000}},
         {"chordproBody"}, {}, false},
        {"chart on both sides, local newer: local chart, the remote one replaced",
         songDoc({{"chordproBody", "[G]mine"}, {"updatedAt", 7000}, {"updatedBy", "me"}, {"chartUpdatedAt", 7000}}),
         songDoc({{"chordproBody", "[D]theirs"}, {"updatedAt", 5000}, {"updatedBy", "them"}, {"chartUpdatedAt", 5000}}),
         {{"chordproBody", "[G]mine"}, {"updatedBy", "me"}, {"chartUpdatedAt", 7000}, {"updatedAt", 7000}},
         {}, {"chordproBody"}, true},
        {"only a key line changed locally: no work, the credit stays remote",
         songDoc({{"chordproBody", "{key: G}\n[C]la"}, {"updatedAt", 7000}, {"updatedBy", "me"}}),
         songDoc({{"title", "Intro live"}, {"updatedAt", 5000}, {"updatedBy", "them"}}),
         {{"chordproBody", "{key: G}\n[C]la"}, {"title", "Intro live"}, {"updatedBy", "them"}, {"updatedAt", 7000}},
         {}, {}, true},
        {"a remote change older than the agreed version still wins, reported lost",
         songDoc({}), songDoc({{"artist", "B"}, {"updatedAt", 500}, {"updatedBy", "them"}}),
         {{"artist", "B"}, {"updatedBy", "them"}}, {"artist"}, {}, true},
        {"the same change on both sides: nothing lost or pushed",
         songDoc({{"title", "Same"}, {"updatedAt", 3000}, {"updatedBy", "them"}}),
         songDoc({{"title", "Same"}, {"updatedAt", 3000}, {"updatedBy", "them"}}),
         {{"title", "Same"}}, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MergeResult result = mergeSongs(base, c.local, c.remote);
        // Only the fields a case lists are compared; the case with the old remote change, for one,
        // leaves the merged time unchecked.
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(result.merged[it.key()], it.value()) << it.key();
        EXPECT_EQ(result.lost, c.lost);
        EXPECT_EQ(result.replaced, c.replaced);
        EXPECT_EQ(result.needsPush, c.needsPush);
    }
}

TEST(MergeFields, WithoutABaseEveryDifferenceGoesToTheNewerSideAndTheOtherSideIsReported)
{
    // A row meets a document without a base when its push landed but the answer was lost: either
    // side may hold a chart the other never saw.
    const Json older = songDoc({{"title", "Mine"}, {"chordproBody", "[G]mine"}, {"updatedAt", 3000}, {"updatedBy", "me"}});
    const Json newer = songDoc({{"artist", "Them"}, {"chordproBody", "[D]theirs"}, {"updatedAt", 5000}, {"updatedBy", "them"}});
    // Three fields differ although each side set only two: the title and artist are at their
    // default on one side. Without a base the merge cannot tell a default from a change, so it
    // reports all three. The lists are compared in order too.
    const QStringList differing = {"title", "artist", "chordproBody"};

    const MergeResult remoteNewer = mergeSongs(std::nullopt, older, newer);
    // The whole document must match, credit and times included, not only the differing fields.
    EXPECT_TRUE(jsonDeepEqual(remoteNewer.merged, newer));
    EXPECT_EQ(remoteNewer.lost, differing);
    EXPECT_TRUE(remoteNewer.replaced.isEmpty());
    EXPECT_FALSE(remoteNewer.needsPush);

    // The same two documents with the sides swapped: the same one wins, but the differences move
    // from lost to replaced and the result must be pushed.
    const MergeResult localNewer = mergeSongs(std::nullopt, newer, older);
    EXPECT_TRUE(jsonDeepEqual(localNewer.merged, newer));
    EXPECT_TRUE(localNewer.lost.isEmpty());
    EXPECT_EQ(localNewer.replaced, differing);
    EXPECT_TRUE(localNewer.needsPush);
}

TEST(MergeFields, ASetlistWhereEachSideWonOneFieldCreditsTheNewerSide)
{
    const Json base = setlistDoc({});
    const Json local = setlistDoc({{"name", "Mine"}, {"updatedAt", 3000}, {"updatedBy", "me"}});
    const Json remote = setlistDoc({{"entries", Json::array({Json{{"songId", "s1"}, {"order", 0}}})}, {"updatedAt", 5000}, {"updatedBy", "them"}});
    const MergeResult result = mergeFields({}, base, local, remote, setlistSyncFields());
    EXPECT_EQ(result.merged["name"], "Mine");
    EXPECT_EQ(result.merged["entries"], remote["entries"]);
    // Local won the name and remote the entries, so neither side has the credit alone and it goes
    // to the later time, 5000 against 3000.
    EXPECT_EQ(result.merged["updatedBy"], "them");
    EXPECT_EQ(result.merged["updatedAt"], 5000);
    EXPECT_FALSE(result.merged.contains("chartUpdatedAt"));

    // Only the local side won a field: it takes the credit, whoever is newer.
    const MergeResult localOnly = mergeFields({}, base, local, setlistDoc({{"updatedAt", 5000}, {"updatedBy", "them"}}), setlistSyncFields());
    EXPECT_EQ(localOnly.merged["updatedBy"], "me");
}

TEST(MergeFields, EqualTimesGoToTheLaterAuthorThenTheLaterCanonicalTextOnBothDevices)
{
    const Json base = setlistDoc({});
    struct Case {
        const char *name;
        Json a;
        Json b;
        const char *winner; // name that survives on both devices
    };
    // The author is compared before the text: in the first case "zoe" sorts after "adam", so "A"
    // wins although "B" is the later text. With equal authors the text decides, and "B" wins. The
    // last case would go astray if 3000.0 and 3000 counted as different times.
    const std::vector<Case> cases = {
        {"the later-sorting author", setlistDoc({{"name", "A"}, {"updatedAt", 3000}, {"updatedBy", "zoe"}}),
         setlistDoc({{"name", "B"}, {"updatedAt", 3000}, {"updatedBy", "adam"}}), "A"},
        {"same author: the later-sorting text", setlistDoc({{"name", "A"}, {"updatedAt", 3000}, {"updatedBy", "me"}}),
         setlistDoc({{"name", "B"}, {"updatedAt", 3000}, {"updatedBy", "me"}}), "B"},
        {"an integer and the same real are one time", setlistDoc({{"name", "A"}, {"updatedAt", 3000.0}, {"updatedBy", "zoe"}}),
         setlistDoc({{"name", "B"}, {"updatedAt", 3000}, {"updatedBy", "adam"}}), "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each device merges with its own record as the local side, so the second call swaps the
        // arguments. Both must arrive at the same name, or the devices would disagree after
        // syncing.
        const MergeResult onA = mergeFields({}, base, c.a, c.b, setlistSyncFields());
        const MergeResult onB = mergeFields({}, base, c.b, c.a, setlistSyncFields());
        EXPECT_EQ(onA.merged["name"], c.winner);
        EXPECT_EQ(onB.merged["name"], c.winner);
        // Swapping the sides must flip the answer. If it were the same both ways, each device
        // would take its own record as the newer, or each would yield to the other.
        EXPECT_NE(localIsNewer(c.a, c.b, setlistSyncFields()), localIsNewer(c.b, c.a, setlistSyncFields()));
    }
}

TEST(MergeFields, AnUpdatedAtThatIsNoNumberFailsTheMerge)
{
    const Json good = songDoc({});
    // A text time cannot be ordered against a number, so the merge throws instead of picking a
    // side. The three calls put the bad record in the remote, local and base place in turn.
    const Json bad = songDoc({{"updatedAt", "yesterday"}});
    EXPECT_THROW(mergeSongs(good, good, bad), DecodeError);
    EXPECT_THROW(mergeSongs(good, bad, good), DecodeError);
    EXPECT_THROW(mergeSongs(bad, good, good), DecodeError) << "a malformed base fails too";
}

TEST(CanonicalText, WritesEveryValueTheSameWayOnEveryDevice)
{
    const QStringList fields = {"v"};
    struct Case {
        Json value;
        const char *text;
    };
    // Ties are settled by this text, so equal values must read alike on every device: 3.0 loses
    // its fraction, negative zero its sign, and 1e20, too large for a 64-bit integer, is written
    // out in full. Object keys come out sorted, "order" before "songId", whatever order they were
    // given in. Strings are neither quoted nor escaped, so a "|" inside one stays as it is.
    const std::vector<Case> cases = {
        {nullptr, "v=null"},
        {true, "v=true"},
        {-42, "v=-42"},
        {3.0, "v=3"},
        {-0.0, "v=0"},
        {1e20, "v=100000000000000000000"},
        {0.1, "v=0.1"},
        {2.5e-7, "v=2.5e-07"},
        {"a|b", "v=a|b"},
        {Json::array({1, "x", nullptr}), "v=[1, x, null]"},
        {Json{{"songId", "s1"}, {"order", 2.0}}, "v={order: 2, songId: s1}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canonicalText(Json{{"v", c.value}}, fields), QString::fromUtf8(c.text)) << c.value.dump();
    // The fields follow the order of the list passed in, joined by "|", so a document that lacks a
    // field gives the same text as one that holds null there.
    EXPECT_EQ(canonicalText(Json{{"b", 1}}, {"a", "b"}), "a=null|b=1") << "absent reads as null";
}
