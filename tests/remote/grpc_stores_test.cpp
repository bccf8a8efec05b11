/*
 * Runs the song, note, member and marketing consent stores over a real gRPC client against a fake
 * Firestore server. The tests put, change or delete documents directly on the server, as another
 * device would, then check what a store returns, streams or throws and what the server holds
 * afterwards. Single calls are awaited, while streams are gathered by collect() and need the event
 * loop to run until the expected number of events has come. Each test has its own server, tokens,
 * clock and client, so documents and injected failures don't carry over from one test to the next.
 */
#include "remote/grpc_entity_store.h"
#include "remote/grpc_marketing_consent_store.h"
#include "remote/grpc_member_store.h"
#include "remote/grpc_note_store.h"
#include "remote/grpc_song_store.h"

#include "common/log.h"
#include "data/repository/local_identity.h"
#include "fakes/fake_firestore_server.h"
#include "fakes/fake_id_token_source.h"
#include "fakes/virtual_clock.h"
#include "firestore/grpc_status_error.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace {

class GrpcStoresFixture : public ::testing::Test {
protected:
    // The server learns that "token-1" stands for u1, the uid that the denied path and the note
    // owner filter below count on.
    GrpcStoresFixture() : client(std::make_shared<FirestoreGrpcClient>(server.endpoint(), tokens, clock))
    {
        server.addToken("token-1", "u1");
    }

    // Collects what a stream delivers.
    template<typename T>
    struct Collected {
        // One entry for each delivery, so the size tells how many times the stream spoke and an
        // index picks out one of them.
        std::vector<T> events;
        QStringList errors;
        bool ended = false;
        StreamSubscription subscription;
    };

    // The handlers share ownership of the result, so an event that arrives after the caller has
    // dropped its pointer still has somewhere to go. Nothing here runs the event loop: a caller
    // sees at once only what the stream delivers while being listened to.
    template<typename T>
    std::shared_ptr<Collected<T>> collect(Stream<T> stream)
    {
        auto collected = std::make_shared<Collected<T>>();
        collected->subscription = stream.listen({[collected](const T &event) { collected->events.push_back(event); },
                                                 [collected](std::exception_ptr error) { collected->errors << describeException(error); },
                                                 [collected] { collected->ended = true; }});
        return collected;
    }

    // An entry without fields is a removal and gets a minus sign: a removed "gone" reads "-gone",
    // while a present "n1" stays "n1".
    static QStringList idsOf(const DocumentList &documents)
    {
        QStringList ids;
        for (const DocumentEntry &document : documents)
            ids << (document.fields ? "" : "-") + document.id;
        return ids;
    }

    // The client is built from the three members above it, so it has to stay last: members are
    // constructed in this order and destroyed in reverse.
    FakeFirestoreServer server;
    FakeIdTokenSource tokens;
    VirtualClock clock;
    std::shared_ptr<FirestoreGrpcClient> client;
};

} // namespace

TEST_F(GrpcStoresFixture, PushReadsBackOnlyTheWriteThatLanded)
{
    GrpcSongStore songs(client, clock, QRandomGenerator(1));
    // With no document there is nothing to fetch and no write to confirm, and both calls answer
    // with an empty result instead of throwing.
    EXPECT_FALSE(awaitTask(songs.fetchDocument("b1", "s1")));
    EXPECT_FALSE(awaitTask(songs.confirmWrite("b1", "s1", Json(100.0), QStringLiteral("u1"))));

    server.putDocument("bands/b1/songs/s1", FieldMap{{"title", "Old"}, {"artist", "Kept"}});
    // Without a version the push is unconditional and lands on whatever the document holds.
    awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title":"New","updatedAt":100.0,"updatedBy":"u1"})"), std::nullopt));
    // The mask names only the pushed fields: the rest of the document stays.
    EXPECT_EQ(server.document("bands/b1/songs/s1")->fields,
              (FieldMap{{"title", "New"}, {"artist", "Kept"}, {"updatedAt", 100.0}, {"updatedBy", "u1"}}));
    // The time was pushed as 100.0 and is asked for as the integer 100: the two must match as
    // numbers, whatever their JSON type. The answer is the whole document, including the artist
    // that was never pushed.
    const std::optional<Json> confirmed = awaitTask(songs.confirmWrite("b1", "s1", Json(100), QStringLiteral("u1")));
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->at("artist"), "Kept");

    // Another device overwrote it.
    server.putDocument("bands/b1/songs/s1", FieldMap{{"title", "Theirs"}, {"updatedAt", 100.0}, {"updatedBy", "u2"}});
    // The time is still 100 and only the writer differs, so a match on the time alone would
    // wrongly confirm the write.
    EXPECT_FALSE(awaitTask(songs.confirmWrite("b1", "s1", Json(100), QStringLiteral("u1"))));

    // A push that names the version it read lands only while the document still has it.
    const std::optional<RemoteDocument> read = awaitTask(songs.fetchDocument("b1", "s1"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fields.at("title"), "Theirs");
    // This write falls between the read and the push, so the version in hand is now out of date.
    server.putDocument("bands/b1/songs/s1", FieldMap{{"title", "Newer"}, {"updatedAt", 101.0}, {"updatedBy", "u2"}});
    EXPECT_THROW(awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title":"Mine"})"), read->version)), RemoteVersionChanged);
    EXPECT_EQ(server.document("bands/b1/songs/s1")->fields.front(), (FieldEntry{"title", "Newer"})) << "nothing was written";
    const std::optional<RemoteDocument> reread = awaitTask(songs.fetchDocument("b1", "s1"));
    ASSERT_TRUE(reread);
    // The same push with the version just read goes through, which shows that the version and not
    // the content decided the refusal.
    awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title":"Mine"})"), reread->version));
    EXPECT_EQ(server.document("bands/b1/songs/s1")->fields.front(), (FieldEntry{"title", "Mine"}));
    server.deleteDocument("bands/b1/songs/s1");
    EXPECT_THROW(awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title":"Gone"})"), reread->version)), RemoteVersionChanged)
        << "a version of a deleted document is no longer there";

    // The push below names no version and goes to a song that was never written, so the denied
    // path is the only reason left for it to fail. The refusal must surface as a status error, not
    // as a changed version.
    server.denyPath("bands/b1", "u1");
    try {
        awaitTask(songs.pushFields("b1", "s2", Json::parse(R"({"title":"X"})"), std::nullopt));
        FAIL() << "a refused push succeeded";
    } catch (const GrpcStatusError &error) {
        EXPECT_EQ(error.code(), GrpcCode::kPermissionDenied);
    }
}

TEST_F(GrpcStoresFixture, WatchAllStreamsTheBandAndConnectivityFollowsTheLatestStream)
{
    GrpcSongStore songs(client, clock, QRandomGenerator(1));
    // No watchAll has run yet, so there is no session to follow and the stream ends while it is
    // being listened to, before the event loop runs.
    const auto none = collect(songs.watchConnectivity("b1"));
    EXPECT_TRUE(none->ended);

    server.putDocument("bands/b1/songs/s1", FieldMap{{"title", "One"}, {"at", FieldValue(FieldTimestamp{5})}});
    const auto first = collect(songs.watchAll("b1"));
    const auto second = collect(songs.watchAll("b1"));
    // Asked for after both streams were opened, so it follows the second one.
    const auto connectivity = collect(songs.watchConnectivity("b1"));
    ASSERT_TRUE(processEventsUntil([&] { return !first->events.empty() && !second->events.empty() && !connectivity->events.empty(); }));
    EXPECT_EQ(idsOf(first->events[0]), QStringList{"s1"});
    EXPECT_EQ(first->events[0][0].fields->at("title"), "One");
    // A timestamp has no place in a song's field map: it stays visible as a value no map reads.
    EXPECT_TRUE(first->events[0][0].fields->at("at").is_binary());
    EXPECT_FALSE(first->events[0][0].pendingWrite);
    EXPECT_FALSE(connectivity->events.back().isFromCache);

    // The earlier stream stops: the later one's session stays recorded.
    awaitTask(first->subscription.cancel());
    // If cancelling the first stream had cleared the record of the second, this one would end at
    // once, as the very first did. Instead it stays open and soon tells the current state.
    const auto again = collect(songs.watchConnectivity("b1"));
    processPendingEvents();
    EXPECT_FALSE(again->ended);
    ASSERT_FALSE(again->events.empty());

    server.putDocument("bands/b1/songs/s2", FieldMap{{"title", "Two"}});
    ASSERT_TRUE(processEventsUntil([&] { return second->events.size() == 2; }));
    // After the first full set an event names only what changed: s2 comes alone, without s1. The
    // cancelled stream stays at its single event.
    EXPECT_EQ(idsOf(second->events[1]), QStringList{"s2"});
    EXPECT_EQ(first->events.size(), 1U);
    awaitTask(second->subscription.cancel());
}

TEST_F(GrpcStoresFixture, NotesReconcileTheFirstFullSetOnlyAndFilterByOwnerOrBand)
{
    LocalIdentity identity;
    identity.setUid(QStringLiteral("u1"));
    int cachedCalls = 0;
    // Stands for the note ids the device already holds: "n1" is still on the server, "gone" is
    // not. The counter shows how often the store asks for them.
    GrpcNoteStore notes(client, clock, QRandomGenerator(1), identity, [&](QString bandId) -> Task<QStringList> {
        ++cachedCalls;
        EXPECT_EQ(bandId, "b1");
        co_return QStringList{"gone", "n1"};
    });
    server.putDocument("bands/b1/notes/n1", FieldMap{{"ownerUid", "u2"}, {"visibility", "band"}});
    server.putDocument("bands/b1/notes/mine", FieldMap{{"ownerUid", "u1"}, {"visibility", "private"}});
    server.putDocument("bands/b1/notes/theirs", FieldMap{{"ownerUid", "u2"}, {"visibility", "private"}});
    const auto watched = collect(notes.watchAll("b1"));
    ASSERT_TRUE(processEventsUntil([&] { return !watched->events.empty(); }));
    // The other member's private note is absent, and "gone" is added as a removal because the
    // device holds it while the first full set doesn't name it.
    EXPECT_EQ(idsOf(watched->events[0]), (QStringList{"mine", "n1", "-gone"}));
    const auto requests = server.listenRequests();
    ASSERT_EQ(requests.size(), 1U);
    // The selection is made by the server, so the request itself has to carry it: the owner is
    // this uid, or else the visibility matches.
    ASSERT_TRUE(requests[0].filter);
    const auto &anyOf = std::get<AnyOf>(requests[0].filter->kind);
    EXPECT_EQ(std::get<FieldEquals>(anyOf.filters[0].kind).value, FieldValue("u1"));
    EXPECT_EQ(std::get<FieldEquals>(anyOf.filters[1].kind).fieldPath, "visibility");

    // A later full set of the same stream adds no removals.
    server.sendReset();
    ASSERT_TRUE(processEventsUntil([&] { return watched->events.size() == 2; }));
    EXPECT_EQ(idsOf(watched->events[1]), (QStringList{"mine", "n1"}));
    EXPECT_EQ(cachedCalls, 1);
    awaitTask(watched->subscription.cancel());
}

TEST_F(GrpcStoresFixture, MemberRosterFollowsTheServerAndStampsFailForAGoneMember)
{
    GrpcMemberStore members(client, clock, QRandomGenerator(1));
    // Ann joined at 2000 and Bo at 1000, so Bo comes first in the roster although u1 was put
    // first.
    server.putDocument("bands/b1/members/u1", FieldMap{{"displayName", "Ann"}, {"role", "leader"}, {"joinedAt", FieldValue(FieldTimestamp{2000})}});
    server.putDocument("bands/b1/members/u2", FieldMap{{"displayName", "Bo"}, {"joinedAt", FieldValue(FieldTimestamp{1000})}});
    const auto roster = collect(members.watchMembers("b1"));
    ASSERT_TRUE(processEventsUntil([&] { return !roster->events.empty(); }));
    ASSERT_EQ(roster->events[0].size(), 2U);
    EXPECT_EQ(roster->events[0][0].uid(), "u2");
    EXPECT_EQ(roster->events[0][1].role(), "leader");

    // Ann is still at index 1, since a stamp doesn't touch the join time.
    awaitTask(members.markSynced("b1", "u1"));
    ASSERT_TRUE(processEventsUntil([&] { return roster->events.size() == 2; }));
    EXPECT_TRUE(roster->events[1][1].lastSyncedAt());
    // The role comes before the uid here. Both are strings, so swapping them would still compile.
    awaitTask(members.updateRole("b1", "contributor", "u2"));
    awaitTask(members.removeMember("b1", "u1"));
    // Each of the two writes brings a roster of its own: two events before, four now, the last
    // with Bo alone.
    ASSERT_TRUE(processEventsUntil([&] { return roster->events.size() == 4; }));
    ASSERT_EQ(roster->events[3].size(), 1U);
    EXPECT_TRUE(roster->events[3][0].isContributor());

    try {
        // The stamp may only update a document that exists. If it created one, a removed member
        // would come back to the roster.
        awaitTask(members.markSynced("b1", "u1"));
        FAIL() << "a stamp of a removed member succeeded";
    } catch (const GrpcStatusError &error) {
        EXPECT_EQ(error.code(), GrpcCode::kNotFound);
    }
    // A join time that is not a timestamp leaves that member out, not the roster.
    server.putDocument("bands/b1/members/u3", FieldMap{{"joinedAt", 5}});
    // The bad document still causes a fifth roster, with the same single member as the fourth, and
    // the stream neither fails nor ends.
    ASSERT_TRUE(processEventsUntil([&] { return roster->events.size() == 5; }));
    ASSERT_EQ(roster->events[4].size(), 1U);
    EXPECT_EQ(roster->events[4][0].uid(), "u2");
    EXPECT_TRUE(roster->errors.isEmpty());
    EXPECT_FALSE(roster->ended);
    awaitTask(roster->subscription.cancel());
}

TEST_F(GrpcStoresFixture, ConsentIsReadAndAFailedWriteReachesTheCaller)
{
    // Made at start-up, the store asks for the client, and so a channel, only when it is used.
    int clientsAsked = 0;
    // The store is given a function instead of a client, and the counter shows when it is called:
    // not on construction, but by the first read.
    GrpcMarketingConsentStore consent(
        [&] {
            ++clientsAsked;
            return client;
        },
        clock);
    EXPECT_EQ(clientsAsked, 0);
    EXPECT_FALSE(awaitTask(consent.readOptIn("u1")));
    EXPECT_EQ(clientsAsked, 1);
    awaitTask(consent.recordOptIn(true, "u1"));
    // The time is stored as a plain integer of milliseconds, not as a timestamp like a member's
    // join time. The virtual clock makes the exact comparison possible.
    EXPECT_EQ(server.document("users/u1")->fields,
              (FieldMap{{"marketingOptIn", true}, {"marketingOptInUpdatedAt", FieldValue(clock.nowUtcMillis())}}));
    EXPECT_EQ(awaitTask(consent.readOptIn("u1")), true);

    QStringList lines;
    ScopedLogSink sink([&](LogChannel, const QString &line) { lines << line; });
    // Just one call fails, so a silent second attempt by the store would succeed and the expected
    // throw would not come.
    server.failNextCalls("Commit", 1, GrpcCode::kUnavailable, "offline");
    EXPECT_THROW(awaitTask(consent.recordOptIn(false, "u1")), GrpcStatusError);
    EXPECT_TRUE(lines.contains("recordOptIn failed (u1): UNAVAILABLE: offline")) << lines.join('\n').toStdString();
    // The refused write left the earlier answer in place.
    EXPECT_EQ(awaitTask(consent.readOptIn("u1")), true);
}
