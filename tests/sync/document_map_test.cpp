#include "support/qt_printers.h"
#include "sync/document_map.h"
#include "sync/pushed_write.h"
#include "sync/snapshot_connectivity.h"

#include <gtest/gtest.h>

TEST(MatchesPushedWrite, HoldsWhenTheReadBackCarriesThePushedWrite)
{
    struct Case {
        const char *name;
        Json storedAt;
        Json storedBy;
        Json pushedAt;
        std::optional<QString> pushedBy;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"same time, same author", 1700000000000, "u1", 1700000000000, QString("u1"), true},
        {"same time, another author", 1700000000000, "u2", 1700000000000, QString("u1"), false},
        {"no author pushed: the time alone counts", 1700000000000, "u2", 1700000000000, std::nullopt, true},
        {"a real with the same integer part", 1700000000000.75, "u1", 1700000000000, QString("u1"), true},
        {"another time", 1700000001000, "u1", 1700000000000, QString("u1"), false},
        {"a time that is no number", "1700000000000", "u1", 1700000000000, QString("u1"), false},
        {"no stored time", nullptr, "u1", 1700000000000, std::nullopt, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matchesPushedWrite(c.storedAt, c.storedBy, c.pushedAt, c.pushedBy), c.matches) << c.name;
}

TEST(DocumentMap, RemovalsAndTheFieldsABaseKeeps)
{
    EXPECT_FALSE(removalEntry("s1").fields);
    EXPECT_EQ(removalEntry("s1").id, "s1");

    const DocumentList removed = removedSinceSnapshot({"a", "b", "c"}, {"b"});
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].id, "a");
    EXPECT_EQ(removed[1].id, "c");

    // A document's fields named as a base's own records never reach a base; every other field does.
    const Json document = {{"title", "T"}, {"id", "x"}, {"__removed", true}, {"__pushed", {{"title", "P"}}},
                           {"__pushedBefore", Json::array()}, {"__sent", Json::array()}};
    EXPECT_EQ(documentFields(document), (Json{{"title", "T"}, {"id", "x"}, {"__removed", true}}));

    EXPECT_EQ(SnapshotConnectivity({true, false}).toString(), "SnapshotConnectivity(isFromCache: true, hasPendingWrites: false)");
}

// Recording pushes one after another keeps the latest few, newest first, each once; an agreed
// base records none.
TEST(DocumentMap, RecordedPushesKeepTheLatestFewEarlierOnes)
{
    std::optional<Json> base;
    for (const char *title : {"a", "b", "c", "c", "d", "e"})
        base = recordedPushBase(Json{{"title", title}}, base);
    std::vector<Json> titles;
    for (const Json *push : recordedPushes(base))
        titles.push_back((*push)["title"]);
    EXPECT_EQ(titles, (std::vector<Json>{"e", "d", "c", "b"}));
    EXPECT_EQ((*recordedPush(base))["title"], "e");
    EXPECT_TRUE(recordedPushes(Json{{"title", "e"}}).empty());
}

// A synced row's base records the push of this run over the pushes of other runs, whose answers
// may never come: each run's latest once, the latest few, newest first; the agreed version stays.
TEST(DocumentMap, SentPushesKeepEachEarlierRunsLatestBesideTheAgreedVersion)
{
    const Json agreed{{"title", "a"}, {"updatedAt", 1}};
    Json base = agreed;
    for (const auto &[run, title] : std::vector<std::pair<QString, const char *>>{
             {"r1", "b"}, {"r1", "c"}, {"r2", "d"}, {"r3", "e"}, {"r4", "f"}, {"r5", "g"}, {"r5", "h"}})
        base = withSentPush(base, run, Json{{"title", title}});
    std::vector<std::pair<QString, Json>> sent;
    for (const SentPush &push : sentPushes(base))
        sent.emplace_back(push.run, (*push.fields)["title"]);
    EXPECT_EQ(sent, (std::vector<std::pair<QString, Json>>{{"r5", "h"}, {"r4", "f"}, {"r3", "e"}, {"r2", "d"}}));
    EXPECT_EQ(agreedVersion(base), agreed);
    EXPECT_TRUE(sentPushes(agreed).empty());
}
