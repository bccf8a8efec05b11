// One contract for the remote stores, run against both servers they meet in the tests: the
// project's fake Firestore server and Google's Firestore emulator. Where both can, the fake must
// answer as the emulator does; what only the fake can do (refused tokens, refused writes,
// incremental deltas, existence filters, lost answers) is tested on the fake alone
// (grpc_stores_test.cpp, the listen session's and client's tests).

#include "remote/grpc_entity_store.h"
#include "remote/grpc_marketing_consent_store.h"
#include "remote/grpc_member_store.h"
#include "remote/grpc_note_store.h"
#include "remote/grpc_song_store.h"

#include "data/repository/local_identity.h"
#include "fakes/fake_firestore_server.h"
#include "fakes/fake_id_token_source.h"
#include "fakes/unsigned_token.h"
#include "fakes/virtual_clock.h"
#include "firestore/field_value_json.h"
#include "firestore/grpc_status_error.h"
#include "records/sync_field_maps.h"
#include "support/emulators.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace {

enum class ServerKind { fake, emulator };

// Where the stores connect, and the token that the server takes as a user's.
class ContractServer {
public:
    virtual ~ContractServer() = default;
    virtual FirestoreEndpoint endpoint() const = 0;
    virtual QString tokenFor(const QString &uid) = 0;
};

class FakeServer final : public ContractServer {
public:
    FirestoreEndpoint endpoint() const override { return m_server.endpoint(); }
    QString tokenFor(const QString &uid) override
    {
        const QString token = QStringLiteral("token-") + uid;
        m_server.addToken(token, uid);
        return token;
    }

private:
    FakeFirestoreServer m_server{QStringLiteral("demo-contract")};
};

// The emulator keeps each project apart: every test writes into a project of its own.
class EmulatorServer final : public ContractServer {
public:
    explicit EmulatorServer(EmulatorAddress address) : m_address(std::move(address)) {}
    FirestoreEndpoint endpoint() const override { return FirestoreEndpoint{m_address.host, m_address.port, true, m_projectId}; }
    // The emulator reads the account from an unsigned token, as from the Auth emulator's.
    QString tokenFor(const QString &uid) override
    {
        return unsignedToken({{"sub", toStdString(uid)}, {"user_id", toStdString(uid)}, {"aud", toStdString(m_projectId)}});
    }

private:
    EmulatorAddress m_address;
    QString m_projectId = emulatorProjectId();
};

// What a stream delivered.
template<typename T>
struct Collected {
    std::vector<T> events;
    QStringList errors;
    bool ended = false;
    StreamSubscription subscription;
};

// The documents a watcher holds after every list it received: a full set and later changes,
// however the server cut them (one change at a time, or the whole set again).
std::map<QString, Json> watchedState(const std::vector<DocumentList> &lists)
{
    std::map<QString, Json> state;
    for (const DocumentList &list : lists) {
        for (const DocumentEntry &document : list) {
            if (!document.fields)
                state.erase(document.id);
            else
                state.insert_or_assign(document.id, *document.fields);
        }
    }
    return state;
}

QStringList idsOf(const std::map<QString, Json> &state)
{
    QStringList ids;
    for (const auto &[id, document] : state)
        ids << id;
    return ids;
}

class RemoteStoreContract : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == ServerKind::emulator) {
            STAGEQUIRE_NEED_EMULATOR(Emulator::firestore);
            server = std::make_unique<EmulatorServer>(*emulatorAddress(Emulator::firestore));
        } else {
            server = std::make_unique<FakeServer>();
        }
    }

    // A device of the user: its own client, as another run of the application has.
    std::shared_ptr<FirestoreGrpcClient> clientOf(const QString &uid)
    {
        auto &tokens = tokenSources.emplace_back(std::make_unique<FakeIdTokenSource>(QStringList{server->tokenFor(uid)}));
        return std::make_shared<FirestoreGrpcClient>(server->endpoint(), *tokens, clock);
    }

    // Listens until the test ends: every stream is cancelled before the clock and the server go.
    template<typename T>
    std::shared_ptr<Collected<T>> collect(Stream<T> stream)
    {
        auto collected = std::make_shared<Collected<T>>();
        const std::weak_ptr<Collected<T>> weak = collected;
        collected->subscription = stream.listen({[weak](const T &event) { weak.lock()->events.push_back(event); },
                                                 [weak](std::exception_ptr error) { weak.lock()->errors << describeException(error); },
                                                 [weak] { weak.lock()->ended = true; }});
        cancels.push_back([collected] { return collected->subscription.cancel(); });
        return collected;
    }

    void TearDown() override
    {
        for (const auto &cancel : cancels)
            awaitTask(cancel());
    }

    // Runs the event loop until the condition holds; answers come from the server in real time.
    static bool eventually(const std::function<bool()> &condition) { return processEventsUntil(condition, 20'000); }

    VirtualClock clock;
    std::vector<std::unique_ptr<FakeIdTokenSource>> tokenSources;
    std::unique_ptr<ContractServer> server;
    std::vector<std::function<Task<>()>> cancels;
};

} // namespace

TEST_P(RemoteStoreContract, ADocumentReadsBackWithEveryValueAndOnlyTheMaskedFieldsChange)
{
    const auto client = clientOf("u1");
    GrpcSongStore songs(client, clock, QRandomGenerator(1));
    EXPECT_FALSE(awaitTask(songs.fetchDocument("b1", "s1")));
    EXPECT_FALSE(awaitTask(songs.confirmWrite("b1", "s1", Json(100.0), QStringLiteral("u1"))));

    const Json written = Json::parse(R"({"title": "Song", "bpm": 120, "capo": 2.0, "ratio": 0.25, "public": true, "artist": null,
        "tags": ["a", 1, {"in": [2]}], "meta": {"z": 1, "a": {"deep": "x"}}, "key.with.points": "p", "with space": "s", "café": "é",
        "updatedAt": 100.0, "updatedBy": "u1"})");
    awaitTask(songs.pushFields("b1", "s1", written, std::nullopt));
    const std::optional<RemoteDocument> read = awaitTask(songs.fetchDocument("b1", "s1"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(jsonDeepEqual(read->fields, written)) << read->fields.dump() << "\nwritten\n" << written.dump();
    // 2.0 stays a real number and 120 an integer: they are different values to the field maps.
    EXPECT_TRUE(read->fields.at("capo").is_number_float());
    EXPECT_TRUE(read->fields.at("bpm").is_number_integer());
    // The server keeps no order of the fields: nothing may compare field maps in order.
    EXPECT_NE(read->fields.dump(), written.dump());

    // An array directly inside an array is refused, and nothing is written.
    try {
        awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title": "Nested", "tags": [[1]]})"), std::nullopt));
        ADD_FAILURE() << "an array in an array was stored";
    } catch (const GrpcStatusError &error) {
        EXPECT_EQ(error.code(), GrpcCode::kInvalidArgument);
    }
    EXPECT_EQ(awaitTask(songs.fetchDocument("b1", "s1"))->fields.at("title"), "Song");

    // A merge names only its fields: the rest of the document stays as it was.
    awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title": "Renamed", "updatedAt": 101.0, "updatedBy": "u1"})"), std::nullopt));
    const std::optional<Json> confirmed = awaitTask(songs.confirmWrite("b1", "s1", Json(101.0), QStringLiteral("u1")));
    ASSERT_TRUE(confirmed);
    Json expected = written;
    expected["title"] = "Renamed";
    expected["updatedAt"] = 101.0;
    EXPECT_TRUE(jsonDeepEqual(*confirmed, expected)) << confirmed->dump();
    EXPECT_FALSE(awaitTask(songs.confirmWrite("b1", "s1", Json(101.0), QStringLiteral("u2")))) << "another device's write";

    // The server names the document as the client built its name: under the configured project.
    const std::optional<FirestoreDocument> raw = awaitTask(client->getDocument(client->documentName("bands/b1/songs/s1")));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->name, QStringLiteral("projects/%1/databases/(default)/documents/bands/b1/songs/s1").arg(server->endpoint().projectId));
    EXPECT_TRUE(raw->updateTime);
}

TEST_P(RemoteStoreContract, APushOnAVersionLandsOnlyWhileTheDocumentStillHasIt)
{
    const auto client = clientOf("u1");
    GrpcSongStore songs(client, clock, QRandomGenerator(1));
    GrpcSongStore theirs(clientOf("u2"), clock, QRandomGenerator(2));
    awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title": "Old"})"), std::nullopt));
    const std::optional<RemoteDocument> read = awaitTask(songs.fetchDocument("b1", "s1"));
    ASSERT_TRUE(read);

    awaitTask(theirs.pushFields("b1", "s1", Json::parse(R"({"title": "Theirs"})"), std::nullopt));
    EXPECT_THROW(awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title": "Mine"})"), read->version)), RemoteVersionChanged);
    EXPECT_EQ(awaitTask(songs.fetchDocument("b1", "s1"))->fields.at("title"), "Theirs") << "nothing was written";

    const std::optional<RemoteDocument> reread = awaitTask(songs.fetchDocument("b1", "s1"));
    awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title": "Mine"})"), reread->version));
    EXPECT_EQ(awaitTask(songs.fetchDocument("b1", "s1"))->fields.at("title"), "Mine");

    const std::optional<RemoteDocument> last = awaitTask(songs.fetchDocument("b1", "s1"));
    awaitTask(client->commit(encodeDeleteCommit(client->database(), client->documentName("bands/b1/songs/s1"))));
    EXPECT_THROW(awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title": "Gone"})"), last->version)), RemoteVersionChanged)
        << "a version of a deleted document is no longer there";
    EXPECT_FALSE(awaitTask(songs.fetchDocument("b1", "s1")));
    // Deleting what is not there is no error.
    awaitTask(client->commit(encodeDeleteCommit(client->database(), client->documentName("bands/b1/songs/s1"))));

    // A push that names no document lands only where none stands.
    awaitTask(songs.pushFields("b1", "s1", Json::parse(R"({"title": "Again"})"), kNoDocument));
    EXPECT_EQ(awaitTask(songs.fetchDocument("b1", "s1"))->fields.at("title"), "Again");
    EXPECT_THROW(awaitTask(theirs.pushFields("b1", "s1", Json::parse(R"({"title": "Theirs again"})"), kNoDocument)), RemoteVersionChanged);
    EXPECT_EQ(awaitTask(songs.fetchDocument("b1", "s1"))->fields.at("title"), "Again") << "nothing was written";
}

TEST_P(RemoteStoreContract, MemberUpdatesNeedTheDocumentAndTheServerStampsTheSyncTime)
{
    const auto client = clientOf("u1");
    GrpcMemberStore members(client, clock, QRandomGenerator(1));
    awaitTask(client->commit(encodeMergeCommit(client->database(), client->documentName("bands/b1/members/u1"),
                                               FieldMap{{"displayName", "Ann"}, {"role", "leader"}, {"joinedAt", FieldTimestamp{2000}}})));
    awaitTask(client->commit(encodeMergeCommit(client->database(), client->documentName("bands/b1/members/u2"),
                                               FieldMap{{"displayName", "Bo"}, {"role", "member"}, {"joinedAt", FieldTimestamp{1000}}})));
    const auto roster = collect(members.watchMembers("b1"));
    ASSERT_TRUE(eventually([&] { return !roster->events.empty(); }));
    ASSERT_EQ(roster->events.back().size(), 2U);
    EXPECT_EQ(roster->events.back()[0].uid(), "u2") << "ordered by join time";
    EXPECT_EQ(roster->events.back()[0].joinedAt(), QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC));

    awaitTask(members.markSynced("b1", "u1"));
    awaitTask(members.updateRole("b1", "contributor", "u2"));
    ASSERT_TRUE(eventually([&] {
        const auto &latest = roster->events.back();
        return latest.size() == 2 && latest[1].lastSyncedAt() && latest[0].isContributor();
    }));
    awaitTask(members.removeMember("b1", "u2"));
    ASSERT_TRUE(eventually([&] { return roster->events.back().size() == 1; }));
    EXPECT_EQ(roster->events.back()[0].uid(), "u1");

    try {
        awaitTask(members.markSynced("b1", "u2"));
        ADD_FAILURE() << "a stamp of a removed member succeeded";
    } catch (const GrpcStatusError &error) {
        EXPECT_EQ(error.code(), GrpcCode::kNotFound);
    }
    try {
        awaitTask(members.updateRole("b1", "leader", "u2"));
        ADD_FAILURE() << "a role of a removed member was written";
    } catch (const GrpcStatusError &error) {
        EXPECT_EQ(error.code(), GrpcCode::kNotFound);
    }
    EXPECT_FALSE(awaitTask(client->getDocument(client->documentName("bands/b1/members/u2")))) << "no update creates the document";
}

TEST_P(RemoteStoreContract, AWatchStartsWithTheWholeSetAndFollowsOtherDevicesWritesAndDeletions)
{
    GrpcSongStore songs(clientOf("u1"), clock, QRandomGenerator(1));
    const auto other = clientOf("u2");
    GrpcSongStore theirs(other, clock, QRandomGenerator(2));
    // Fields named as a watch's own marks are the document's like any other.
    const Json one = Json::parse(R"({"title": "One", "id": "elsewhere", "__removed": true, "__pendingWrite": true})");
    awaitTask(theirs.pushFields("b1", "s1", one, std::nullopt));
    awaitTask(theirs.pushFields("b2", "s9", Json::parse(R"({"title": "Another band's"})"), std::nullopt));

    const auto watched = collect(songs.watchAll("b1"));
    const auto connectivity = collect(songs.watchConnectivity("b1"));
    ASSERT_TRUE(eventually([&] { return !watched->events.empty(); }));
    EXPECT_EQ(idsOf(watchedState(watched->events)), QStringList{"s1"});
    EXPECT_TRUE(jsonDeepEqual(*watched->events[0].at(0).fields, one)) << watched->events[0].at(0).fields->dump();
    EXPECT_FALSE(watched->events[0].at(0).pendingWrite);
    ASSERT_TRUE(eventually([&] { return !connectivity->events.empty(); }));
    EXPECT_FALSE(connectivity->events.back().isFromCache);

    awaitTask(theirs.pushFields("b1", "s2", Json::parse(R"({"title": "Two"})"), std::nullopt));
    ASSERT_TRUE(eventually([&] { return watchedState(watched->events).size() == 2; }));
    awaitTask(theirs.pushFields("b1", "s1", Json::parse(R"({"title": "One again"})"), std::nullopt));
    ASSERT_TRUE(eventually([&] { return watchedState(watched->events).at("s1").at("title") == "One again"; }));
    awaitTask(other->commit(encodeDeleteCommit(other->database(), other->documentName("bands/b1/songs/s2"))));
    ASSERT_TRUE(eventually([&] { return watchedState(watched->events).size() == 1; })) << "the deletion reaches the watcher";
    EXPECT_EQ(idsOf(watchedState(watched->events)), QStringList{"s1"});
    for (const DocumentList &list : watched->events) {
        for (const DocumentEntry &document : list)
            EXPECT_FALSE(document.pendingWrite);
    }
    EXPECT_TRUE(watched->errors.isEmpty()) << watched->errors.join('\n').toStdString();
}

TEST_P(RemoteStoreContract, ANotesWatchSeesTheBandsNotesAndOnlyItsOwnPrivateOnes)
{
    LocalIdentity identity;
    identity.setUid(QStringLiteral("u1"));
    GrpcNoteStore notes(clientOf("u1"), clock, QRandomGenerator(1), identity, {});
    const auto other = clientOf("u2");
    const auto put = [&](const QString &id, const char *fields) {
        awaitTask(other->commit(encodeMergeCommit(other->database(), other->documentName("bands/b1/notes/" + id),
                                                  fieldMapFromJson(Json::parse(fields)))));
    };
    put("mine", R"({"ownerUid": "u1", "visibility": "private"})");
    put("band", R"({"ownerUid": "u2", "visibility": "band"})");
    put("theirs", R"({"ownerUid": "u2", "visibility": "private"})");
    const auto watched = collect(notes.watchAll("b1"));
    ASSERT_TRUE(eventually([&] { return !watched->events.empty(); }));
    EXPECT_EQ(idsOf(watchedState(watched->events)), (QStringList{"band", "mine"}));

    // A note that stops matching leaves the watcher's set.
    put("band", R"({"visibility": "private"})");
    ASSERT_TRUE(eventually([&] { return watchedState(watched->events).size() == 1; }));
    EXPECT_EQ(idsOf(watchedState(watched->events)), QStringList{"mine"});
}

TEST_P(RemoteStoreContract, AWatchUnderAPathThatIsNoDocumentEndsWithInvalidArgument)
{
    GrpcSongStore songs(clientOf("u1"), clock, QRandomGenerator(1));
    // bands/b1/setlists is a collection: no collection lies under it.
    const auto watched = collect(songs.watchAll("b1/setlists"));
    ASSERT_TRUE(eventually([&] { return watched->ended; }));
    ASSERT_EQ(watched->errors.size(), 1);
    EXPECT_TRUE(watched->errors[0].contains(QLatin1String("(code 3)"))) << watched->errors[0].toStdString();
    EXPECT_TRUE(watched->events.empty());
}

TEST_P(RemoteStoreContract, TheMarketingChoiceIsReadAsRecorded)
{
    const auto client = clientOf("u1");
    GrpcMarketingConsentStore consent([client] { return client; }, clock);
    EXPECT_EQ(awaitTask(consent.readOptIn("u1")), std::nullopt);
    awaitTask(consent.recordOptIn(true, "u1"));
    EXPECT_EQ(awaitTask(consent.readOptIn("u1")), true);
    const std::optional<FirestoreDocument> user = awaitTask(client->getDocument(client->documentName("users/u1")));
    ASSERT_TRUE(user);
    EXPECT_EQ(*findField(user->fields, "marketingOptInUpdatedAt"), FieldValue(clock.nowUtcMillis())) << "an integer, not a timestamp";
    awaitTask(consent.recordOptIn(false, "u1"));
    EXPECT_EQ(awaitTask(consent.readOptIn("u1")), false);
}

INSTANTIATE_TEST_SUITE_P(Servers, RemoteStoreContract, ::testing::Values(ServerKind::fake, ServerKind::emulator),
                         [](const ::testing::TestParamInfo<ServerKind> &info) {
                             return info.param == ServerKind::fake ? "FakeServer" : "Emulator";
                         });
