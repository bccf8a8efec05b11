/*
 * Drives the band manager through deleting, rotating codes, leaving, joining, renaming, merging
 * and moving to the cloud, with a fake join service on the other side. Most tests set up a band on
 * both sides, make one call and compare the device's rows, the service's state and the active
 * band. The common rule is that a refused or failed call leaves the local data as it was, while a
 * successful one may also have to choose the next active band. Where a roster is needed, an
 * in-memory remote world stands beside the service.
 */
#include "band/band_service_fixture.h"
#include "band/join_api_exception.h"
#include "band_rules/band_member_info.h"
#include "common/errors.h"
#include "fakes/memory_remote_world.h"
#include "support/qt_printers.h"
#include "support/started_task.h"

namespace {

struct BandManagerTest : ::testing::Test {
    FakeJoinService service;
    BandDevice device{service};
    LogLines log;

    // A cloud band the service and this device both know, with the user in the given role.
    Band cloudBand(const QString &id, const QString &code, const QString &uid, MembershipRole role)
    {
        // The id doubles as the band's name, which is why later checks find "b1" as the name on
        // the service.
        service.addBand(id, id, code);
        service.addMember(id, uid, membershipRoleName(role));
        const Band band = device.band(id, code, id);
        // The local membership must agree with the one on the service, since the manager works
        // with both.
        awaitTask(device.repositories.memberships().create(id, uid, uid, role, uid));
        return band;
    }
};

// Runs a task that is expected to fail with E and returns the text of the failure, or nothing when
// the task succeeds. An exception of another type is not caught and fails the test.
template<typename E>
std::optional<QString> failureText(Task<> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const E &error) {
        // Decided at compile time, so E needs only the accessor of its own branch: userMessage()
        // for user-facing exceptions, message() for the rest.
        if constexpr (std::is_base_of_v<UserFacingException, E>)
            return error.userMessage();
        else
            return error.message();
    }
    return std::nullopt;
}

} // namespace

TEST_F(BandManagerTest, DeletingABandTheServiceNoLongerKnowsStillDeletesItHereAndTheNextBandBecomesActive)
{
    device.signIn("ada");
    const Band local = device.band("Home", "LOCAL1");
    // A song of the user's own makes the local band the first choice once the cloud band is gone.
    device.song(local.id(), "Mine");
    const Band cloud = cloudBand("b1", "NOMAD1", "ada", MembershipRole::Leader);
    awaitTask(device.manager.switchTo(cloud.id()));
    // The fake service does know b1; the scripted 404 takes the place of its answer and plays a
    // band that was already deleted elsewhere.
    service.scripted["/v1/bands/delete"].append(FakeHttpResponse{.status = 404, .body = R"({"error":"not_found"})"});

    awaitTask(device.manager.deleteBand(cloud));
    // The row remains and is marked deleted, so it can still be looked up by id.
    EXPECT_TRUE(device.bandById(cloud.id())->deleted());
    EXPECT_EQ(device.stopped, QStringList{cloud.id()});
    EXPECT_EQ(device.storedActiveBand(), local.id()) << "a local band with the user's songs comes first";
    EXPECT_EQ(device.activeBand.value(), local.id());
}

TEST_F(BandManagerTest, AnyOtherRefusalOfADeleteChangesNothingHere)
{
    device.signIn("ada");
    const Band cloud = cloudBand("b1", "NOMAD1", "ada", MembershipRole::Member);
    // Gives the band another leader. The refusal comes from the service's own role check, not from
    // a scripted answer.
    service.addMember("b1", "boss", "leader");
    const std::optional<QString> refused = failureText<JoinApiException>(device.manager.deleteBand(cloud));
    EXPECT_EQ(refused, QString("Server error (403: forbidden)"));
    EXPECT_FALSE(device.bandById(cloud.id())->deleted());
    EXPECT_TRUE(device.stopped.isEmpty());
}

TEST_F(BandManagerTest, AMembersCodeRotationIsRefusedByTheServiceAndNothingLocalChanges)
{
    device.signIn("ada");
    const Band cloud = cloudBand("b1", "NOMAD1", "ada", MembershipRole::Member);
    service.addMember("b1", "boss", "leader");
    // rotateCode returns a value and failureText takes a Task<>, so a lambda awaits it and drops
    // the result. The lambda captures by reference, which works because the temporary lives until
    // the whole expression, including the wait, is done.
    const std::optional<QString> refused = failureText<JoinApiException>([&]() -> Task<> { co_await device.manager.rotateCode(cloud); }());
    EXPECT_EQ(refused, QString("Server error (403: forbidden)"));
    EXPECT_EQ(device.bandById(cloud.id())->bandCode(), "NOMAD1");
    EXPECT_EQ(service.band("b1")->code, "NOMAD1");

    // Writing the same uid again changes the role, so the same call on the same band now passes.
    service.addMember("b1", "ada", "leader");
    const QString code = awaitTask(device.manager.rotateCode(cloud));
    // The new code has to arrive on both sides, or others could not join with the code this device
    // shows.
    EXPECT_EQ(device.bandById(cloud.id())->bandCode(), code);
    EXPECT_EQ(service.band("b1")->code, code);
}

TEST_F(BandManagerTest, LeavingTheActiveBandRemovesTheMemberAndActivatesTheNextByTheRule)
{
    device.signIn("ada");
    const Band pristine = device.band("Samples", "LOCAL1");
    // The local band holds nothing but a shipped sample, which ranks it behind a cloud band.
    device.sample(pristine.id());
    const Band other = cloudBand("b2", "OTHER1", "ada", MembershipRole::Member);
    const Band left = cloudBand("b1", "NOMAD1", "ada", MembershipRole::Member);
    awaitTask(device.manager.switchTo(left.id()));
    // Shares the device's clock, so advancing that clock also lets the roster answer.
    MemoryRemoteWorld world{device.clock};
    std::unique_ptr<RemoteMemberStore> roster = world.addDevice("laptop").memberStore();
    // The roster is separate from the join service, so the member's document has to be put there
    // as well.
    world.putMember("b1", BandMemberInfo({.uid = "ada", .displayName = "Ada", .role = "member", .joinedAt = std::nullopt,
                                          .lastSyncedAt = std::nullopt, .previousUids = {}}));

    StartedTask<void> leaving(device.manager.leaveBand(left, *roster));
    // The roster's server answers on the virtual clock.
    processEventsUntil([&] {
        // Advancing by zero runs what is already due without moving the time. It is repeated
        // because each answer may lead to another request.
        device.clock.advance(std::chrono::milliseconds(0));
        return leaving.done();
    });
    ASSERT_FALSE(leaving.error());
    EXPECT_TRUE(world.members("b1").empty());
    EXPECT_TRUE(device.bandById(left.id())->deleted());
    EXPECT_EQ(device.storedActiveBand(), other.id()) << "a pristine local band is passed over for a cloud band";

    // With both cloud bands left, only the pristine local band remains, so it is chosen after all.
    StartedTask<void> leavingAgain(device.manager.leaveBand(other, *roster));
    processEventsUntil([&] {
        device.clock.advance(std::chrono::milliseconds(0));
        return leavingAgain.done();
    });
    EXPECT_EQ(device.storedActiveBand(), pristine.id());
}

TEST_F(BandManagerTest, AJoinWritesTheBandItsMembershipAndActivatesItButAnInvalidBandIdWritesNothing)
{
    service.addBand("b1", "  The Nomads  ", "NOMAD1");
    // Blanks and lower case in the typed code must not matter: " nomad1 " finds the band with the
    // code NOMAD1.
    const Band joined = awaitTask(device.manager.joinBand(" nomad1 ", "Ada"));
    ASSERT_TRUE(device.auth.currentUser());
    EXPECT_TRUE(device.auth.currentUser()->isAnonymous()) << "a join signs a guest in";
    EXPECT_EQ(joined.id(), "b1");
    EXPECT_EQ(joined.name(), "The Nomads");
    EXPECT_EQ(joined.bandCode(), "NOMAD1");
    // No account was signed in before the join, so the membership belongs to the guest uid the
    // sign-in produced.
    EXPECT_EQ(device.ownRow("b1", "guest")->role(), MembershipRole::Member);
    EXPECT_EQ(device.activeBand.value(), QString("b1"));

    // An answered id goes into rows and document paths, so one such as "../x" must be turned down
    // before anything is written.
    service.scripted["/v1/join"].append(FakeHttpResponse{.body = R"({"bandId":"../x","name":"Evil","role":"leader"})"});
    EXPECT_EQ(failureText<StateError>([&]() -> Task<> { co_await device.manager.joinBand("EVIL01", "Ada"); }()),
              QString("The join service answered a band id that is not valid"));
    // Still just b1 from the first join.
    EXPECT_EQ(device.bands().size(), 1u);
}

TEST_F(BandManagerTest, OnlyAGoogleAccountIsRecoveredByAGoogleSignIn)
{
    const Band cloud = cloudBand("b1", "NOMAD1", "ada", MembershipRole::Leader);
    device.signIn("ada", false, "password");
    // Leaves the user signed in but without a token, the state from which a recovery may be tried.
    device.auth.withholdTokens = true;
    EXPECT_EQ(failureText<StateError>(device.manager.renameBand(cloud, "New")), QString("Not signed in"));
    EXPECT_EQ(device.auth.interactiveSignIns, 0) << "an e-mail account is never switched to Google";

    device.signIn("ada", false, "google.com");
    // Sets up what the interactive sign-in will return; the same uid comes back, so the user keeps
    // the role in the band.
    device.auth.setNextSignIn(FakeAuthService::user("ada"));
    device.auth.withholdTokens = true;
    awaitTask(device.manager.renameBand(cloud, "New"));
    EXPECT_EQ(device.auth.interactiveSignIns, 1) << "the recovery sign-in brought a token back";
    EXPECT_EQ(service.band("b1")->name, "New");
}

TEST_F(BandManagerTest, MergeGuardsRefuseInTheirOrder)
{
    // Nobody is signed in here, so a merge that passes the checks on the bands stops at the
    // sign-in check.
    const Band local = device.band("Home", "LOCAL1");
    const Band cloud = device.band("Cloud", "CLOUD1");
    const auto merge = [&](const Band &source, const Band &target) {
        return failureText<StateError>([&]() -> Task<> { co_await device.manager.mergeLocalBandInto(source, target); }());
    };
    // Each pair breaks the guard under test and passes those before it. A cloud band merged into
    // itself fails on its source, a local band merged into itself fails on its target.
    EXPECT_EQ(merge(cloud, cloud), QString("Only a local-only band merges into a cloud band"));
    EXPECT_EQ(merge(local, local), QString("A merge target must be a cloud band"));
    // Same id with a cloud code: it passes as a target, which leaves the shared id as the reason
    // to refuse.
    const Band nowInCloud = local.copyWith({.bandCode = QStringLiteral("ABCDEF")});
    EXPECT_EQ(merge(local, nowInCloud), QString("A band cannot be merged into itself"));
    EXPECT_EQ(merge(local, cloud), QString("Not signed in"));
}

TEST_F(BandManagerTest, AMergeMovesTheUsersContentLiveAndTrashedAndLeavesUntouchedSamplesBehind)
{
    device.signIn("ada");
    const Band local = device.band("Home", "LOCAL1");
    const Band cloud = cloudBand("b1", "NOMAD1", "ada", MembershipRole::Leader);
    const Song untouched = device.sample(local.id());
    // Title, artist and tag are those of the shipped chart but the body is not, so it counts as
    // the user's work and has to move.
    const Song changed = device.song(local.id(), "Shipped", "The Samples", {"Sample"}, "[G]my way");
    const Song mine = device.song(local.id(), "Mine");
    const Song trashed = device.song(local.id(), "Old one");
    awaitTask(device.repositories.songs().softDelete(trashed.id(), "ada"));
    device.song(cloud.id(), "mine ") /* a duplicate stays a second copy */;
    // A setlist made of nothing but an untouched sample stays behind with it; the next one holds
    // moved songs and goes along.
    device.setlist(local.id(), {untouched.id()});
    device.setlist(local.id(), {mine.id(), changed.id()});
    awaitTask(device.manager.switchTo(local.id()));

    const BandMergeCounts counts = awaitTask(device.manager.mergeLocalBandInto(local, cloud));
    // The three are the changed chart, "Mine" and the trashed song. The untouched sample is not
    // counted.
    EXPECT_EQ(counts.songs, 3);
    EXPECT_EQ(counts.setlists, 1);
    // Live songs in the target: "mine ", which was there before, plus "Mine" and the changed
    // chart.
    EXPECT_EQ(device.first(device.repositories.songs().watchAll(cloud.id())).size(), 3u) << "both copies of the duplicate";
    EXPECT_EQ(device.first(device.repositories.songs().watchDeleted(cloud.id())).size(), 1u) << "the trashed song moved too";
    EXPECT_TRUE(device.bandById(local.id())->deleted());
    EXPECT_EQ(device.activeBand.value(), QString(cloud.id()));
    EXPECT_EQ(device.stopped, QStringList{local.id()});
}

TEST_F(BandManagerTest, AFailedMergeTransactionLeavesBothBandsAsTheyWere)
{
    device.signIn("ada");
    const Band local = device.band("Home", "LOCAL1");
    const Band cloud = cloudBand("b1", "NOMAD1", "ada", MembershipRole::Leader);
    device.song(local.id(), "Mine");
    awaitTask(device.manager.switchTo(local.id()));
    // The target goes between the offer and the merge; the transaction finds it gone.
    awaitTask(device.repositories.cascadeSoftDelete(cloud.id(), "ada"));

    EXPECT_THROW(awaitTask(device.manager.mergeLocalBandInto(local, cloud)), StateError);
    EXPECT_FALSE(device.bandById(local.id())->deleted());
    EXPECT_EQ(device.first(device.repositories.songs().watchAll(local.id())).size(), 1u);
    // The active band may change only after the transaction has succeeded; otherwise the user
    // would end up in a deleted band.
    EXPECT_EQ(device.activeBand.value(), QString(local.id()));
}

TEST_F(BandManagerTest, RenamingAnUnsyncedCloudBandRenamesItHereOnly)
{
    device.signIn("ada");
    const Band cloud = cloudBand("b1", "NOMAD1", "ada", MembershipRole::Leader);
    // The flag keeps the rename on the device although the band has a cloud code and the user
    // leads it.
    device.unsynced.flag(cloud.id());
    awaitTask(device.manager.renameBand(cloud, "  Renamed  "));
    EXPECT_EQ(device.bandById(cloud.id())->name(), "Renamed");
    EXPECT_TRUE(service.server.requestsTo("/v1/bands/rename").isEmpty());
    EXPECT_EQ(service.band("b1")->name, "b1");
    device.unsynced.unflag(cloud.id());
    // Lifting the flag does not make it a local band, so the local rename still refuses it.
    EXPECT_EQ(failureText<StateError>(device.manager.renameLocalBand(cloud, "X")), QString("Only local-only bands can be renamed"));
}

TEST(BandManagerDevices, ABandPutInTheCloudIsJoinedByCodeAndAGuestWhoSignsInKeepsItsPlace)
{
    FakeJoinService service;
    BandDevice a(service);
    BandDevice b(service);
    // The roster documents the join service writes, as a band's member store reads them.
    MemoryRemoteWorld world{a.clock};
    // Set before the first band goes to the cloud, so that each membership the service writes also
    // reaches the roster.
    service.onMemberWritten = [&](const QString &bandId, const FakeJoinService::Member &member) {
        world.putMember(bandId, BandMemberInfo({.uid = member.uid, .displayName = member.displayName, .role = member.role,
                                                .joinedAt = std::nullopt, .lastSyncedAt = std::nullopt, .previousUids = member.previousUids}));
    };
    a.signIn("alice");
    const Band home = a.band("Home", "LOCAL1");
    const Band inCloud = awaitTask(a.manager.createBand(home, "Alice", "The Nomads"));
    // The band keeps its id when it moves to the cloud, so its songs and setlists need no
    // rewriting; only the code is replaced.
    EXPECT_EQ(inCloud.id(), home.id());
    EXPECT_NE(inCloud.bandCode(), "LOCAL1");
    EXPECT_EQ(a.ownRow(home.id(), "alice")->role(), MembershipRole::Leader);

    // Fixes the uid of the guest that the join will sign in, so the later checks can name it.
    b.auth.setNextSignIn(FakeAuthService::user("guest-b", true));
    const Band joined = awaitTask(b.manager.joinBand(inCloud.bandCode().toLower(), "Bo"));
    EXPECT_EQ(joined.id(), home.id());
    // A run on either device must not disturb what the create and the join have written.
    awaitTask(a.manager.bootstrapFromCloud());
    awaitTask(b.manager.bootstrapFromCloud());
    EXPECT_EQ(a.ownRow(home.id(), "alice")->role(), MembershipRole::Leader);
    EXPECT_EQ(b.ownRow(home.id(), "guest-b")->role(), MembershipRole::Member);
    EXPECT_EQ(world.members(home.id()).size(), 2u) << "the roster holds both";

    // Bo signs in for real: the new account is not listed until its membership is carried over.
    const std::optional<QString> guestToken = awaitTask(b.manager.captureCarryOverToken());
    b.signIn("bo");
    awaitTask(b.manager.bootstrapFromCloud(true));
    // The service lists the guest and not "bo", so the run flags the band. The carry-over then has
    // to lift that flag.
    EXPECT_TRUE(b.unsynced.contains(home.id()));
    awaitTask(b.manager.carryOverMemberships(guestToken, "guest-b"));
    EXPECT_FALSE(b.unsynced.contains(home.id()));
    EXPECT_EQ(b.ownRow(home.id(), "bo")->role(), MembershipRole::Member);
    // The membership is moved rather than copied: the new entry remembers the old uid and the
    // guest's own entry is gone.
    EXPECT_EQ(service.member(home.id(), "bo")->previousUids, QStringList{"guest-b"});
    EXPECT_EQ(service.member(home.id(), "guest-b"), nullptr);
}
