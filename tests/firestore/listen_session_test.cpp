/*
 * Runs a listen session against a fake server, with time supplied by a virtual clock, so that
 * reconnects and their waits happen when a test asks for them. The session's three callbacks
 * append to the fixture's batches, errors and reports, and the tests pump the event loop until
 * these lists show the expected state. A reconnect test follows a fixed order: break the stream,
 * wait until the retry timer is set, change the server's data, then advance the clock. The
 * requests recorded by the server show whether the session resumed with a token or started afresh.
 */
#include "firestore/listen_session.h"

#include "common/errors.h"
#include "common/log.h"
#include "fakes/fake_firestore_server.h"
#include "fakes/fake_id_token_source.h"
#include "fakes/virtual_clock.h"
#include "firestore/grpc_status_error.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace {

class ListenSessionFixture : public ::testing::Test {
protected:
    // Both tokens belong to the same user, so a renewed token changes the credentials and not the
    // identity. The document under b2 lies outside the parent the session listens to and must not
    // turn up in a batch.
    ListenSessionFixture() : client(std::make_shared<FirestoreGrpcClient>(server.endpoint(), tokens, clock))
    {
        server.addToken("token-1", "u1");
        server.addToken("token-2", "u1");
        server.putDocument("bands/b1/songs/s1", FieldMap{{"title", "One"}});
        server.putDocument("bands/b1/songs/s2", FieldMap{{"title", "Two"}});
        server.putDocument("bands/b2/songs/x", FieldMap{{"title", "Other band"}});
    }

    ~ListenSessionFixture() override
    {
        // The callbacks capture this fixture, so the session has to finish before the lists they
        // write to are destroyed. A test that never called listen() has nothing to stop.
        if (session)
            awaitTask(session->stop());
    }

    void listen()
    {
        // A fixed seed makes the random part of each retry wait the same from run to run.
        session = std::make_shared<FirestoreListenSession>(client, clock, QRandomGenerator(7), "songs", "bands/b1", std::nullopt);
        session->start({[this](const WatchBatch &batch) { batches.push_back(batch); },
                        [this](std::exception_ptr error) {
                            errors << describeException(error);
                            ended = true;
                        },
                        [this](bool live) { reports.push_back(live ? "live" : "cut off"); }});
    }

    bool awaitBatches(std::size_t count)
    {
        // The condition is "at least count", so a surplus batch does not fail here.
        return processEventsUntil([&] { return batches.size() >= count; });
    }

    // Lets the session reach its wait after a failed or ended connection.
    bool awaitCutOff()
    {
        // The report alone is not enough: if the clock were advanced before the retry timer
        // existed, the timer would start counting from the later time and the test would wait for
        // nothing.
        return processEventsUntil([&] { return !reports.isEmpty() && reports.back() == "cut off" && clock.pendingTimers() > 0; });
    }

    static QStringList ids(const WatchBatch &batch)
    {
        QStringList result;
        // A watched document without fields stands for a removal and gets a leading minus, so a
        // deleted s1 reads "-s1".
        for (const WatchedDocument &document : batch.documents)
            result << (document.fields ? "" : "-") + document.id;
        return result;
    }

    // Members are built in the order they are declared. The client's initialiser uses the server's
    // endpoint, the tokens and the clock, so these three must stay above it.
    FakeFirestoreServer server;
    FakeIdTokenSource tokens{{"token-1", "token-2"}};
    VirtualClock clock;
    std::shared_ptr<FirestoreGrpcClient> client;
    std::shared_ptr<FirestoreListenSession> session;
    std::vector<WatchBatch> batches;
    QStringList reports;
    QStringList errors;
    bool ended = false;
};

} // namespace

TEST(ListenBackoff, BasesGrowByHalfUpToAMinuteWithinTwentyPercent)
{
    // Each base is 1.5 times the one before. The eleventh is 57.665 s; the next would be about
    // 86.5 s and is held at 60 s, where it stays.
    const double expectedSeconds[] = {1, 1.5, 2.25, 3.375, 5.0625, 7.59375, 11.390625, 17.0859375, 25.62890625, 38.443359375, 57.6650390625, 60, 60};
    QRandomGenerator random(1);
    double backoff = FirestoreListenSession::kInitialBackoffMs;
    for (const double seconds : expectedSeconds) {
        EXPECT_NEAR(backoff, seconds * 1000, 0.001);
        for (int draw = 0; draw < 50; ++draw) {
            const qint64 wait = listenRetryWait(backoff, random).count();
            // A base of 3375 ms allows waits from 2700 to 4050 ms. The extra millisecond below
            // leaves room for a wait cut down to whole milliseconds.
            EXPECT_GE(wait, std::llround(backoff * 0.8) - 1);
            EXPECT_LE(wait, std::llround(backoff * 1.2));
        }
        backoff = nextListenBackoff(backoff);
    }
}

TEST_F(ListenSessionFixture, ConnectsWithOneFullSetThenDeliversChanges)
{
    listen();
    ASSERT_TRUE(awaitBatches(1));
    EXPECT_TRUE(batches[0].fullSet);
    EXPECT_EQ(ids(batches[0]), (QStringList{"s1", "s2"}));
    EXPECT_EQ(reports, QStringList{"live"});

    server.putDocument("bands/b1/songs/s3", FieldMap{{"title", "Three"}});
    ASSERT_TRUE(awaitBatches(2));
    EXPECT_FALSE(batches[1].fullSet);
    EXPECT_EQ(ids(batches[1]), QStringList{"s3"});
    server.deleteDocument("bands/b1/songs/s1");
    ASSERT_TRUE(awaitBatches(3));
    EXPECT_EQ(ids(batches[2]), QStringList{"-s1"});
    // Still a single report after three batches: the session reports a change of connection state,
    // not every delivery.
    EXPECT_EQ(reports, QStringList{"live"});
    EXPECT_EQ(server.listenRequests().size(), 1U);
}

TEST_F(ListenSessionFixture, DroppedStreamResumesWithItsTokenAndADelta)
{
    listen();
    ASSERT_TRUE(awaitBatches(1));
    server.resetListenStreams();
    ASSERT_TRUE(awaitCutOff());
    server.putDocument("bands/b1/songs/s3", FieldMap{{"title", "Three"}});
    // The first base is 1000 ms and the spread at most 20 percent, so 1200 ms is enough for
    // whatever wait was drawn.
    clock.advance(std::chrono::milliseconds(1200));
    ASSERT_TRUE(awaitBatches(2));
    const auto requests = server.listenRequests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_FALSE(requests[0].resumeToken);
    EXPECT_TRUE(requests[1].resumeToken);
    // The document was added while the stream was down. Since the token lets the server continue
    // from the earlier point, the unchanged s1 and s2 are not sent again.
    EXPECT_FALSE(batches[1].fullSet);
    EXPECT_EQ(ids(batches[1]), QStringList{"s3"});
    EXPECT_EQ(reports, (QStringList{"live", "cut off", "live"}));

    // The resumed stream still hears of documents that did not change while it was away.
    server.deleteDocument("bands/b1/songs/s1");
    ASSERT_TRUE(awaitBatches(3));
    EXPECT_EQ(ids(batches[2]), QStringList{"-s1"});
}

TEST_F(ListenSessionFixture, UnknownTokenGetsAResetAndAFullSetWithRemovals)
{
    listen();
    ASSERT_TRUE(awaitBatches(1));
    server.resetListenStreams();
    ASSERT_TRUE(awaitCutOff());
    server.deleteDocument("bands/b1/songs/s2");
    // Without its tokens the server cannot say what was deleted in the meantime. The removal of s2
    // must therefore come from comparing the new set with the documents the session already knew.
    server.forgetResumeTokens();
    clock.advance(std::chrono::milliseconds(1200));
    ASSERT_TRUE(awaitBatches(2));
    EXPECT_TRUE(batches[1].fullSet);
    EXPECT_EQ(ids(batches[1]), (QStringList{"-s2", "s1"}));
    EXPECT_EQ(batches[1].presentIds, QSet<QString>{"s1"});
}

TEST_F(ListenSessionFixture, WrongExistenceCountReconnectsWithoutAToken)
{
    QStringList lines;
    ScopedLogSink sink([&](LogChannel, const QString &line) { lines << line; });
    listen();
    ASSERT_TRUE(awaitBatches(1));
    // The session holds two documents, so the first count agrees and the second does not.
    server.sendExistenceFilter(2);
    server.sendExistenceFilter(5);
    ASSERT_TRUE(awaitCutOff());
    EXPECT_TRUE(lines.contains("Firestore listen re-syncing (songs): the server count disagreed with this device")) << lines.join('\n').toStdString();
    clock.advance(std::chrono::milliseconds(1200));
    ASSERT_TRUE(awaitBatches(2));
    const auto requests = server.listenRequests();
    ASSERT_EQ(requests.size(), 2U);
    // Resuming with the token would continue from the very state that was found to disagree, so
    // the session has to ask for everything again.
    EXPECT_FALSE(requests[1].resumeToken);
    EXPECT_TRUE(batches[1].fullSet);
}

TEST_F(ListenSessionFixture, TargetRemovedForPermissionEndsTheStream)
{
    listen();
    ASSERT_TRUE(awaitBatches(1));
    server.removeTarget(TargetChangeCause{GrpcCode::kPermissionDenied, "Missing or insufficient permissions."});
    ASSERT_TRUE(processEventsUntil([&] { return ended; }));
    EXPECT_EQ(errors, QStringList{"Firestore listen target removed (PERMISSION_DENIED): Missing or insufficient permissions."});
    EXPECT_EQ(reports, (QStringList{"live", "cut off"}));
    // The longest possible wait is 60 s plus 20 percent, or 72 s. After 120 s a planned retry
    // would have reached the server.
    clock.advance(std::chrono::seconds(120));
    processPendingEvents();
    EXPECT_EQ(server.listenRequests().size(), 1U);
}

TEST_F(ListenSessionFixture, TargetRemovedWithoutCauseIsRetried)
{
    listen();
    ASSERT_TRUE(awaitBatches(1));
    server.removeTarget(std::nullopt);
    ASSERT_TRUE(awaitCutOff());
    clock.advance(std::chrono::milliseconds(1200));
    ASSERT_TRUE(processEventsUntil([&] { return server.listenRequests().size() == 2; }));
    // A removal without a cause counts as a passing fault: it leads to a new connection and does
    // not reach the error callback.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(ended);
}

TEST_F(ListenSessionFixture, FirstRefusedTokenReconnectsAtOnceWithARenewedOneTheSecondWaits)
{
    // Two refusals separate the two paths: the first is answered by renewing the token, the second
    // by the normal wait. A session that renewed every time would hammer the server.
    server.failNextCalls("Listen", 2, GrpcCode::kUnauthenticated);
    listen();
    // The second connection goes out without any time passing, with a renewed token.
    ASSERT_TRUE(processEventsUntil([&] { return server.listenRequests().size() == 2; }));
    EXPECT_EQ(tokens.refreshCalls, 1);
    EXPECT_EQ(server.calls().back().metadata.find("authorization")->second, "Bearer token-2");
    ASSERT_TRUE(awaitCutOff());
    // The session is now waiting and no third request has gone out, so the second refusal did not
    // trigger another immediate attempt.
    EXPECT_EQ(server.listenRequests().size(), 2U);
    clock.advance(std::chrono::milliseconds(1200));
    ASSERT_TRUE(awaitBatches(1));
    EXPECT_EQ(server.listenRequests().size(), 3U);
}

TEST_F(ListenSessionFixture, SignedOutAndFailedConnectionsAreRetriedUntilCancelled)
{
    tokens.signOut();
    listen();
    ASSERT_TRUE(awaitCutOff());
    // Without a token the attempt ends before anything is sent, yet it is followed by a wait like
    // a failed connection.
    EXPECT_TRUE(server.listenRequests().empty());
    tokens.signIn();
    server.failNextCalls("Listen", 1, GrpcCode::kUnavailable);
    clock.advance(std::chrono::milliseconds(1200));
    ASSERT_TRUE(processEventsUntil([&] { return server.listenRequests().size() == 1; }));
    ASSERT_TRUE(awaitCutOff());
    // Stopping while a retry timer is pending shows that the wait itself can be cancelled. The
    // fixture's destructor calls stop() once more, so a second call must be harmless.
    awaitTask(session->stop());
    clock.advance(std::chrono::seconds(120));
    processPendingEvents();
    EXPECT_EQ(server.listenRequests().size(), 1U);
    EXPECT_TRUE(batches.empty());
    EXPECT_TRUE(errors.isEmpty());
}
