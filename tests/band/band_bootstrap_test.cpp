/*
 * Runs the band bootstrap of a device against a fake join service and checks which bands the
 * device then holds, which one is active and what was logged. A test lists bands on the service or
 * scripts a raw answer, starts a run, and reads the device's rows, settings and recorded calls.
 * Held answers keep a run suspended, so that overlapping calls and the loss of the device can be
 * tried at a fixed point.
 */
#include "band/band_service_fixture.h"
#include "support/qt_printers.h"
#include "support/started_task.h"

using namespace std::chrono_literals;

namespace {

// The device keeps using the service, so the service is declared first and destroyed last.
struct BandBootstrapTest : ::testing::Test {
    FakeJoinService service;
    BandDevice device{service};
    LogLines log;

    BandBootstrapTest() { device.signIn("user-abcdefghij"); }

    void list(const QString &id, const QString &name, const QString &code, const QString &role = QStringLiteral("member"))
    {
        // A band the service already has keeps its name and code; only the membership is written.
        if (!service.band(id))
            service.addBand(id, name, code);
        service.addMember(id, "user-abcdefghij", role, "Ada");
    }

    void bootstrap(bool allowRecovery = false) { awaitTask(device.manager.bootstrapFromCloud(allowRecovery)); }
};

} // namespace

TEST_F(BandBootstrapTest, CallsWhileARunGoesShareItAndARecoveryQueuedBehindASuccessIsSkipped)
{
    list("b1", "The Nomads", "NOMAD1");
    // The scripted answer is empty although b1 is listed, so the logged count of 0 shows that the
    // held answer was the one used.
    FakeHttpResponse held = FakeHttpResponse{.body = R"({"bands":[]})", .hold = true};
    service.scripted["/v1/me/bands"].append(held);
    StartedTask<void> first(device.manager.bootstrapFromCloud());
    StartedTask<void> second(device.manager.bootstrapFromCloud());
    StartedTask<void> recovering(device.manager.bootstrapFromCloud(true));
    // The answer may be released only after the request has arrived. By then all three calls have
    // been made, so they overlap one run.
    processEventsUntil([&] { return service.server.requests.size() == 1; });
    service.server.release();
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    ASSERT_TRUE(recovering.finish());
    EXPECT_EQ(service.server.requestsTo("/v1/me/bands").size(), 1);
    EXPECT_TRUE(log.has("Band bootstrap: recovering call skipped - the run it chained behind already succeeded"));
    EXPECT_TRUE(log.has("Band bootstrap: 0 band(s) returned for uid ...efghij"));
}

TEST_F(BandBootstrapTest, ListedBandsAreAdoptedRestoredOrRefreshedAndAnUnlistedCloudBandIsFlaggedThenResumed)
{
    const Band gone = device.band("Old name", "OLDCD1", QString("b1"));
    // Leaves a deleted row for b1, so the listing has to restore it rather than create it.
    awaitTask(device.repositories.cascadeSoftDelete(gone.id(), "x"));
    const Band unlisted = device.band("Left", "LEFT01", QString("b3"));
    list("b1", " The Nomads ", "nomad1", "leader");
    list("b2", "Second", "SECOND");

    bootstrap();
    const std::optional<Band> restored = device.bandById("b1");
    EXPECT_FALSE(restored->deleted());
    EXPECT_EQ(restored->name(), "The Nomads");
    // The service lists " The Nomads " and "nomad1"; the device stores the name trimmed and the
    // code in upper case.
    EXPECT_EQ(restored->bandCode(), "NOMAD1");
    EXPECT_EQ(device.ownRow("b1", "user-abcdefghij")->role(), MembershipRole::Leader);
    EXPECT_EQ(device.ownRow("b2", "user-abcdefghij")->displayName(), "user-abcdefghij");
    // The two adopted are b1, restored, and b2, new here. The flagged one is b3, which this device
    // has but the service does not list.
    EXPECT_TRUE(log.has("Band bootstrap: 2 adopted, 1 flagged not-synced"));
    EXPECT_TRUE(device.unsynced.contains(unlisted.id()));
    EXPECT_EQ(awaitTask(device.repositories.settings().get("unsyncedBandIds")), QString("b3"));
    EXPECT_EQ(device.stopped, QStringList{"b3"});
    EXPECT_FALSE(device.bandById("b3")->deleted()) << "kept on the device";

    // Once the user is listed in b3 again, the next run has to lift the flag and resume what the
    // first one stopped.
    service.addMember("b3", "user-abcdefghij", "member");
    list("b3", "Left", "LEFT01");
    bootstrap();
    EXPECT_FALSE(device.unsynced.contains("b3"));
    EXPECT_EQ(awaitTask(device.repositories.settings().get("unsyncedBandIds")), QString(""));
    EXPECT_EQ(device.resumed, QStringList{"b3"});
}

TEST_F(BandBootstrapTest, AListedIdThatCannotNameARowOrDocumentIsSkipped)
{
    service.addBand("../x", "Evil", "EVIL01");
    service.addMember("../x", "user-abcdefghij", "leader");
    // A valid band beside the bad one shows that the run skips a single entry and does not give up
    // the whole list.
    list("b1", "Good", "GOOD01");
    bootstrap();
    EXPECT_FALSE(device.bandById("../x"));
    EXPECT_TRUE(device.bandById("b1"));
    EXPECT_TRUE(log.has("Band bootstrap: skipped a listed band whose id is not valid: \"../x\""));
}

TEST_F(BandBootstrapTest, TheStoredActiveBandStaysWhileLiveElseTheRuleChooses)
{
    struct Case {
        const char *name;
        bool userSongs;
        const char *expected;
    };
    // Both cases have one local and one cloud band and differ in the local content: a song of the
    // user's makes the local band win, a shipped sample alone lets b1 win.
    for (const Case &c : {Case{"a local band with the user's songs", true, "local"}, Case{"only a pristine local band", false, "b1"}}) {
        SCOPED_TRACE(c.name);
        FakeJoinService fresh;
        BandDevice other(fresh);
        other.signIn("u1");
        const Band local = other.band("Home", "LOCAL1", QString("local"));
        if (c.userSongs)
            other.song(local.id(), "Mine");
        else
            other.sample(local.id());
        fresh.addBand("b1", "Cloud", "CLOUD1");
        fresh.addMember("b1", "u1", "member");
        // The stored id matches no band here, so the run has to choose.
        awaitTask(other.repositories.settings().set("activeBandId", "deleted-band"));
        awaitTask(other.manager.bootstrapFromCloud());
        EXPECT_EQ(other.storedActiveBand(), QString(c.expected));

        // In the first case the rule would pick the local band, so b1 staying active shows that a
        // live stored choice is not reconsidered.
        awaitTask(other.manager.switchTo("b1"));
        awaitTask(other.manager.bootstrapFromCloud());
        EXPECT_EQ(other.storedActiveBand(), QString("b1")) << "a live stored band stays";
    }
}

TEST_F(BandBootstrapTest, WithoutATokenTheRunIsSkippedAndAFailureIsLoggedNeverThrown)
{
    device.auth.withholdTokens = true;
    // Awaiting the run would rethrow an error, so merely getting past this call is part of the
    // check.
    bootstrap();
    EXPECT_TRUE(log.has("Band bootstrap: skipped - no ID token (signed out, or the dead-token quirk; allowRecovery: false)"));
    device.auth.withholdTokens = false;
    service.scripted["/v1/me/bands"].append(FakeHttpResponse{.status = 500, .body = R"({"error":"internal"})"});
    bootstrap();
    EXPECT_TRUE(log.has("Band bootstrap: failed: Server error (500: internal)"));
}

TEST(BandBootstrapTearDown, ARunWhoseDeviceGoesWhileTheServiceHoldsItsAnswerEndsWithoutTouchingTheManager)
{
    FakeJoinService service;
    // Held by pointer so that the test can destroy the manager while its run is suspended; the
    // service and the running task outlive it.
    auto device = std::make_unique<BandDevice>(service);
    device->signIn("user-abcdefghij");
    FakeHttpResponse held = FakeHttpResponse{.body = R"({"bands":[]})", .hold = true};
    service.scripted["/v1/me/bands"].append(held);
    StartedTask<void> running(device->manager.bootstrapFromCloud());
    // Without this wait the device could go before the run had sent anything, and the case would
    // not be reached.
    ASSERT_TRUE(processEventsUntil([&] { return service.server.requests.size() == 1; }));
    // The join client's manager deletes the unanswered request with itself, as at the application's exit.
    device.reset();
    ASSERT_TRUE(running.finish()) << "the run still waits for an answer that cannot come";
    EXPECT_FALSE(running.error());
}

TEST(BandBootstrapLines, UidsAreShortenedToTheirLastSixCharactersAndALateAnswerIsDropped)
{
    // Ten characters become three dots and the last six; an id of exactly six is left whole.
    EXPECT_EQ(redactUid(QString("abcdefghij")), "...efghij");
    EXPECT_EQ(redactUid(QString("abcdef")), "abcdef");
    EXPECT_EQ(redactUid(std::nullopt), "none");

    BandsRequestOrder order;
    const quint64 first = order.send();
    const quint64 second = order.send();
    EXPECT_TRUE(order.apply(second));
    // Request 2 has been applied, so the answer to request 1 is older than what the device shows
    // and is turned away.
    EXPECT_FALSE(order.apply(first));
    EXPECT_EQ(staleBandsAnswerLine(first, order.lastApplied()),
              "dropped stale /v1/me/bands response - request 1 lost to a later-sent one (2)");
}
