/*
 * Drives the Firestore client over real gRPC calls to a fake server in the same process, with a
 * scripted token source and a virtual clock. A test arms the server, awaits the client's task,
 * then compares the outcome with what the server recorded, so it sees both the result and the
 * number of attempts on the wire. Time limits pass only when the clock is advanced, whereas
 * network progress needs the event loop to run. The later tests need no answering server: they
 * cover endpoint choice, name encoding, sharing of one client and teardown order.
 */
#include "firestore/firestore_grpc_client.h"

#include "fakes/fake_firestore_server.h"
#include "fakes/fake_id_token_source.h"
#include "fakes/virtual_clock.h"
#include "firestore/grpc_status_error.h"
#include "firestore/shared_firestore_client.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace {

// The client is built from the server's endpoint, the tokens and the clock, so it must stay
// declared after them; members are destroyed in reverse order, which makes the client go first.
class GrpcClientFixture : public ::testing::Test {
protected:
    GrpcClientFixture() : client(server.endpoint(), tokens, clock)
    {
        server.addToken("token-1", "u1");
        server.addToken("token-2", "u1");
    }

    QString songName(const QString &id) const { return client.documentName("bands/b1/songs/" + id); }

    // Turns a thrown status into a comparable code, with kOk for a task that finishes. Exceptions
    // of other types pass through, and lastError keeps its old text when nothing is thrown.
    template<typename T>
    int statusCodeOf(Task<T> task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const GrpcStatusError &error) {
            lastError = error.message();
            return error.code();
        }
        return GrpcCode::kOk;
    }

    FakeFirestoreServer server;
    FakeIdTokenSource tokens{{"token-1", "token-2"}};
    VirtualClock clock;
    FirestoreGrpcClient client;
    QString lastError;
};

} // namespace

TEST_F(GrpcClientFixture, CommitThenGetReadsTheDocumentBackWithTheRoutingHeaders)
{
    awaitTask(client.commit(encodeMergeCommit(client.database(), songName("s1"), FieldMap{{"title", "Hey"}, {"bpm", 96}})));
    const std::optional<FirestoreDocument> read = awaitTask(client.getDocument(songName("s1")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id(), "s1");
    // The server keeps no order of the fields.
    const FieldMap written{{"title", "Hey"}, {"bpm", 96}};
    EXPECT_TRUE(std::is_permutation(read->fields.begin(), read->fields.end(), written.begin(), written.end()))
        << describeFieldValue(read->fields).toStdString();
    EXPECT_TRUE(read->updateTime);

    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].method, "/google.firestore.v1.Firestore/Commit");
    EXPECT_EQ(calls[1].method, "/google.firestore.v1.Firestore/GetDocument");
    // Both calls must carry the same headers: the first token is reused while nobody refuses it,
    // and the routing value is the percent-encoded form of the resource prefix.
    for (const auto &call : calls) {
        EXPECT_EQ(call.metadata.find("authorization")->second, "Bearer token-1");
        EXPECT_EQ(call.metadata.find("google-cloud-resource-prefix")->second, "projects/demo-fake/databases/(default)");
        EXPECT_EQ(call.metadata.find("x-goog-request-params")->second, "database=projects%2Fdemo-fake%2Fdatabases%2F(default)");
    }
}

TEST_F(GrpcClientFixture, MissingDocumentReadsAsNoneAndAnUpdateOfItFailsNotFound)
{
    EXPECT_FALSE(awaitTask(client.getDocument(songName("missing"))));
    // The commit has no field values, just a server timestamp for lastSyncedAt. It still fails,
    // because an update commit demands that the document exists instead of creating it.
    EXPECT_EQ(statusCodeOf(client.commit(encodeUpdateCommit(client.database(), songName("missing"), {}, {"lastSyncedAt"}))),
              GrpcCode::kNotFound);
    EXPECT_TRUE(lastError.startsWith("NOT_FOUND: ")) << lastError.toStdString();
}

TEST_F(GrpcClientFixture, RefusedTokenIsRenewedForExactlyOneMoreAttempt)
{
    server.refuseTokenOnce("token-1");
    awaitTask(client.commit(encodeMergeCommit(client.database(), songName("s1"), FieldMap{{"title", "A"}})));
    EXPECT_EQ(tokens.refreshCalls, 1);
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 2U);
    // The retry carries the renewed token, not the one the server just refused.
    EXPECT_EQ(calls[1].metadata.find("authorization")->second, "Bearer token-2");

    // Refused again after the renewal: the second outcome is final.
    server.refuseTokenOnce("token-2");
    // This source has a single token, so renewing cannot yield a different one. The two refusals
    // armed for token-2 meet the first attempt and the retry.
    FakeIdTokenSource stuck{{"token-2"}};
    FirestoreGrpcClient stuckClient(server.endpoint(), stuck, clock);
    server.refuseTokenOnce("token-2");
    EXPECT_EQ(statusCodeOf(stuckClient.commit(encodeMergeCommit(client.database(), songName("s1"), FieldMap{{"title", "B"}}))),
              GrpcCode::kUnauthenticated);
    // Two attempts by the first client and two by the stuck one make 4; a third attempt after the
    // second refusal would make it 5.
    EXPECT_EQ(server.callCount("Commit"), 4);
}

TEST_F(GrpcClientFixture, FailuresReachTheCallerWithTheirCodeNamed)
{
    // The denial is set on the band's path and is expected to cover the song below it.
    server.denyPath("bands/b1", "u1");
    EXPECT_EQ(statusCodeOf(client.getDocument(songName("s1"))), GrpcCode::kPermissionDenied);
    EXPECT_EQ(lastError, "PERMISSION_DENIED: Missing or insufficient permissions.");

    // Just one failure is armed, so a client that retried on UNAVAILABLE would succeed the second
    // time and return kOk here.
    server.failNextCalls("Commit", 1, GrpcCode::kUnavailable, "try later");
    EXPECT_EQ(statusCodeOf(client.commit(encodeDeleteCommit(client.database(), songName("s1")))), GrpcCode::kUnavailable);
    EXPECT_EQ(lastError, "UNAVAILABLE: try later");

    tokens.signOut();
    try {
        awaitTask(client.getDocument(songName("s1")));
        FAIL() << "a call without a token went out";
    } catch (const FirestoreAuthUnavailable &error) {
        EXPECT_EQ(error.message(), "FirestoreAuthUnavailable: no ID token available");
    }
    // The one recorded read is the denied one from above: without a token the call fails before it
    // reaches the server.
    EXPECT_EQ(server.callCount("GetDocument"), 1);
}

TEST_F(GrpcClientFixture, UnaryCallPastThirtySecondsIsCancelledAsDeadlineExceeded)
{
    server.holdUnaryAnswers();
    auto task = client.getDocument(songName("s1"));
    // The call has to be at the server before time moves, so that the limit ends a call that is
    // really waiting for its answer.
    ASSERT_TRUE(processEventsUntil([&] { return server.callCount("GetDocument") == 1; }));
    // Stops one millisecond short of the limit; the next step brings the total to 30,000 ms, and
    // the held answer means that only the limit can end the call.
    clock.advance(std::chrono::milliseconds(29'999));
    processPendingEvents();
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(statusCodeOf(std::move(task)), GrpcCode::kDeadlineExceeded);
    server.releaseUnaryAnswers();
}

TEST_F(GrpcClientFixture, ListenCallDeliversResponsesInOrderUntilCancelled)
{
    server.putDocument("bands/b1/songs/s1", FieldMap{{"title", "One"}});
    auto call = client.listen(encodeAddQueryTarget("songs", client.database(), client.documentName("bands/b1"), std::nullopt, std::nullopt),
                              "token-1");
    // For a collection with one document the server sends three responses: the target added, the
    // document, then the mark that the target is current.
    std::vector<ListenResponse> responses;
    for (int i = 0; i < 3; ++i)
        responses.push_back(*awaitTask(call->next()));
    EXPECT_EQ(std::get<TargetChange>(responses[0]).type, TargetChangeType::add);
    EXPECT_EQ(std::get<DocumentChange>(responses[1]).document.id(), "s1");
    EXPECT_EQ(std::get<TargetChange>(responses[2]).type, TargetChangeType::current);
    ASSERT_TRUE(processEventsUntil([&] { return server.openListens() == 1; }));

    // The read is already waiting when the cancel comes. It ends with an empty result instead of
    // an exception, which is how a listener learns that the stream is over.
    auto pending = call->next();
    call->cancel();
    EXPECT_FALSE(awaitTask(std::move(pending)));
    EXPECT_TRUE(processEventsUntil([&] { return server.openListens() == 0; }));
}

// At exit nothing may answer into a library that is closing: the calls still in flight end at
// once, a listen included, and no new call starts.
TEST_F(GrpcClientFixture, TerminateCancelsTheCallsInFlightAndRefusesNewOnes)
{
    constexpr int kCancelled = 1;
    server.holdUnaryAnswers();
    auto read = client.getDocument(songName("s1"));
    auto listen = client.listen(encodeAddQueryTarget("songs", client.database(), client.documentName("bands/b1"), std::nullopt, std::nullopt),
                                "token-1");
    // Both calls must have arrived first, or terminate() would be tried on calls that had not
    // started.
    ASSERT_TRUE(processEventsUntil([&] { return server.callCount("GetDocument") == 1 && server.openListens() == 1; }));

    // The virtual clock stands still throughout this test, so the read's end can come from
    // terminate() alone and not from its time limit.
    client.terminate();
    EXPECT_EQ(statusCodeOf(std::move(read)), kCancelled) << "without waiting for the 30-second limit";
    EXPECT_TRUE(processEventsUntil([&] { return server.openListens() == 0; }));
    // The refusal is made on the client's side: the commit fails as UNAVAILABLE and the server
    // counts no Commit at all.
    EXPECT_EQ(statusCodeOf(client.commit(encodeMergeCommit(client.database(), songName("s2"), FieldMap{{"title", "Late"}}))),
              GrpcCode::kUnavailable);
    EXPECT_EQ(server.callCount("Commit"), 0);
    server.releaseUnaryAnswers();
}

TEST(FirestoreEndpoint, EmulatorOnlyInPlainText)
{
    EnvConfig dev = EnvConfig::forEnv(Env::dev);
    const FirestoreEndpoint emulator = FirestoreEndpoint::forEnv(dev);
    EXPECT_EQ(emulator.host, "127.0.0.1");
    EXPECT_EQ(emulator.port, 8080);
    EXPECT_TRUE(emulator.plainText);
    // Turning the emulators off is enough to move the same environment to port 443 and away from
    // plain text.
    dev.useEmulators = false;
    const FirestoreEndpoint service = FirestoreEndpoint::forEnv(dev);
    EXPECT_EQ(service.port, 443);
    EXPECT_FALSE(service.plainText);
}

// Nothing is sent here, so the port does not matter. Slashes become %2F while parentheses stay, as
// encodeURIComponent leaves them; document names are not encoded.
TEST(FirestoreRouting, DatabaseNameIsPercentEncodedAsAUriComponent)
{
    FakeIdTokenSource tokens;
    VirtualClock clock;
    const FirestoreGrpcClient client(FirestoreEndpoint{"127.0.0.1", 1, true, "p"}, tokens, clock);
    EXPECT_EQ(client.requestParams(), "database=projects%2Fp%2Fdatabases%2F(default)");
    EXPECT_EQ(client.documentName("users/u1"), "projects/p/databases/(default)/documents/users/u1");
}

TEST(SharedFirestoreGrpcClient, StoresOfOneServiceShareOneClientAndANewServiceReplacesIt)
{
    VirtualClock clock;
    FakeIdTokenSource first;
    FakeIdTokenSource second;
    SharedFirestoreGrpcClient shared([&](IdTokenSource &service) {
        return std::make_shared<FirestoreGrpcClient>(FirestoreEndpoint{"127.0.0.1", 1, true, "p"}, service, clock);
    });
    const auto a = shared.sharedFirestoreGrpcClient(first);
    EXPECT_EQ(shared.sharedFirestoreGrpcClient(first), a);
    // Asking for another service disposes the old client even though `a` still holds a reference
    // to it, so its holders find it refusing work rather than silently using the former service.
    const auto b = shared.sharedFirestoreGrpcClient(second);
    EXPECT_NE(b, a);
    EXPECT_TRUE(a->isDisposed());
    EXPECT_FALSE(b->isDisposed());
    // A listen on a disposed client throws from the call itself; there is no stream object to read
    // the failure from.
    EXPECT_THROW(a->listen(QByteArray(), "token-1"), GrpcStatusError);
}

// gRPC runs every callback on the threads of one shared queue, which the last channel to go
// shuts down and frees: a call that outlives its client must not let the channel go on one of
// those threads, or the queue is freed under the thread that is still reading it.
TEST(FirestoreClientTeardown, CallsThatOutliveTheirClientLetTheChannelGoSafely)
{
    VirtualClock clock;
    FakeIdTokenSource tokens;
    FirestoreEndpoint endpoint;
    {
        // The server is gone again at the end of this block, leaving an endpoint where it no
        // longer answers.
        const FakeFirestoreServer gone;
        endpoint = gone.endpoint();
    }
    // What is tested depends on thread timing, so one round could pass by luck. There are no
    // expectations: a failure shows as a crash or a sanitizer report.
    for (int round = 0; round < 10; ++round) {
        // A listen cancelled after its client went.
        auto client = std::make_unique<FirestoreGrpcClient>(endpoint, tokens, clock);
        auto call = client->listen(encodeAddQueryTarget("songs", client->database(), client->documentName("bands/b1"), std::nullopt, std::nullopt),
                                   "token-1");
        // The order matters: the client goes first, so that the call is what still needs the
        // channel when it is released.
        client.reset();
        call.reset();
        processPendingEvents();

        // A read given up on after its client was shut down: only gRPC still holds that call.
        client = std::make_unique<FirestoreGrpcClient>(endpoint, tokens, clock);
        auto read = client->getDocument(client->documentName("bands/b1/songs/s1"));
        client->dispose();
        // Moves time past the read's limit after the client was disposed, so a timer still pending
        // would fire against a client already shut down.
        clock.advance(FirestoreGrpcClient::kUnaryTimeLimit);
        processPendingEvents();
    }
}
