/*
 * Looks at what a device does when the Firestore server itself says no. The roster goes through
 * the real gRPC client to a fake server that applies the band roles, while band changes go through
 * the manager with the fake join service. The tests check the status that reaches the caller, the
 * documents left on the server and the rows left on the device. Network answers arrive through the
 * event loop, but retries wait on the virtual clock.
 */
#include "band/band_service_fixture.h"
#include "band_rules/own_role_mirror.h"
#include "fakes/fake_firestore_server.h"
#include "fakes/fake_id_token_source.h"
#include "firestore/firestore_grpc_client.h"
#include "firestore/grpc_status_error.h"
#include "remote/grpc_member_store.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

using namespace std::chrono_literals;

namespace {

const QString kRefusal = QStringLiteral("PERMISSION_DENIED: Missing or insufficient permissions.");

// A device signed in as "ada", a member of the cloud band b1 that "boss" leads and "cy" is in,
// whose roster lives on the fake Firestore server that keeps the band roles.
struct BandRefusalsTest : ::testing::Test {
    FakeJoinService service;
    BandDevice device{service};
    FakeFirestoreServer server;
    // The token handed out here must be the one the constructor registers with the server, which
    // is how the server knows the caller as "ada".
    FakeIdTokenSource tokens{{QStringLiteral("token-ada")}};
    std::shared_ptr<FirestoreGrpcClient> client = std::make_shared<FirestoreGrpcClient>(server.endpoint(), tokens, device.clock);
    // A fixed seed keeps the store's random choices the same from run to run.
    GrpcMemberStore roster{client, device.clock, QRandomGenerator(1)};
    // Written to the device while the fixture is built, so the constructor can add the membership
    // and make the band active.
    Band band = device.band(QStringLiteral("The Nomads"), QStringLiteral("NOMAD1"), QStringLiteral("b1"));
    LogLines log;

    BandRefusalsTest()
    {
        server.addToken(QStringLiteral("token-ada"), QStringLiteral("ada"));
        // From here on the outcome of a roster call depends on the caller's role in the member
        // documents placed below.
        server.enforceBandRoles();
        for (const auto &[uid, role] : {std::pair{"boss", "leader"}, {"ada", "member"}, {"cy", "member"}})
            server.putDocument(QStringLiteral("bands/b1/members/") + uid, FieldMap{{"displayName", uid}, {"role", role}});
        device.signIn(QStringLiteral("ada"));
        awaitTask(device.repositories.memberships().create(QStringLiteral("b1"), QStringLiteral("ada"), QStringLiteral("Ada"),
                                                           MembershipRole::Member, QStringLiteral("ada")));
        // Makes b1 the stored active band, so a failed leave can be shown to keep it.
        awaitTask(device.manager.switchTo(QStringLiteral("b1")));
    }

    // The gRPC status a call ended with; none when it succeeded.
    static std::optional<std::pair<int, QString>> statusOf(Task<> call)
    {
        // Catches gRPC status errors alone; another kind of exception escapes and fails the test
        // instead of passing as a refusal.
        try {
            awaitTask(std::move(call));
        } catch (const GrpcStatusError &error) {
            return std::pair{error.code(), error.message()};
        }
        return std::nullopt;
    }

    // Tells three states apart: nothing when the member document is gone, an empty string when it
    // has no role or one that is not text, and otherwise the role.
    std::optional<QString> roleOnServer(const QString &uid) const
    {
        const auto document = server.document(QStringLiteral("bands/b1/members/") + uid);
        if (!document)
            return std::nullopt;
        const FieldValue *role = findField(document->fields, QStringLiteral("role"));
        return role != nullptr && role->get<QString>() != nullptr ? *role->get<QString>() : QString();
    }
};

} // namespace

TEST_F(BandRefusalsTest, AMembersRosterChangesAreRefusedWithTheServersStatusWhileItsOwnStampAndLeaveGoThrough)
{
    const std::pair<int, QString> refused{GrpcCode::kPermissionDenied, kRefusal};
    // The role comes before the uid: this asks to make "cy" a contributor.
    EXPECT_EQ(statusOf(roster.updateRole(QStringLiteral("b1"), QStringLiteral("contributor"), QStringLiteral("cy"))), refused);
    EXPECT_EQ(statusOf(roster.updateRole(QStringLiteral("b1"), QStringLiteral("leader"), QStringLiteral("ada"))), refused)
        << "not even the own role";
    EXPECT_EQ(statusOf(roster.removeMember(QStringLiteral("b1"), QStringLiteral("cy"))), refused);
    // A refusal has to leave the documents unchanged as well as report the status.
    EXPECT_EQ(roleOnServer(QStringLiteral("cy")), QString("member"));
    EXPECT_EQ(roleOnServer(QStringLiteral("ada")), QString("member"));

    // A member may write the sync stamp on the own document, although changing the role in that
    // same document was refused.
    EXPECT_EQ(statusOf(roster.markSynced(QStringLiteral("b1"), QStringLiteral("ada"))), std::nullopt);
    // Leaving removes the member's own document, which the roles permit. After that the band is
    // deleted and stopped here.
    awaitTask(device.manager.leaveBand(band, roster));
    EXPECT_EQ(roleOnServer(QStringLiteral("ada")), std::nullopt);
    EXPECT_TRUE(device.bandById(QStringLiteral("b1"))->deleted());
    EXPECT_EQ(device.stopped, QStringList{"b1"});
}

TEST_F(BandRefusalsTest, ALeaveTheServerRefusesFailsWithItsStatusAndChangesNothingHere)
{
    server.denyPath(QStringLiteral("bands/b1/members"), QStringLiteral("ada"));
    // The roster is asked before anything local changes, so the refusal reaches the caller with
    // the band, the membership and the active choice still in place.
    EXPECT_EQ(statusOf(device.manager.leaveBand(band, roster)), (std::pair{GrpcCode::kPermissionDenied, kRefusal}));
    EXPECT_EQ(roleOnServer(QStringLiteral("ada")), QString("member"));
    EXPECT_FALSE(device.bandById(QStringLiteral("b1"))->deleted());
    EXPECT_TRUE(device.ownRow(QStringLiteral("b1"), QStringLiteral("ada")));
    EXPECT_TRUE(device.stopped.isEmpty());
    EXPECT_EQ(device.storedActiveBand(), QString("b1"));
}

TEST_F(BandRefusalsTest, ARefusedRosterListenIsLoggedByTheRoleMirrorAndTriedAgainAfterThirtySeconds)
{
    // Has to be in place before bind, so that the very first listen is refused.
    server.denyPath(QStringLiteral("bands/b1/members"), QStringLiteral("ada"));
    OwnRoleMirror mirror(roster, device.repositories.memberships(), device.clock);
    mirror.bind(QStringLiteral("b1"), QStringLiteral("ada"));
    const QString failed = QStringLiteral("Own role roster listener failed (b1): Firestore listen target removed (PERMISSION_DENIED): "
                                          "Missing or insufficient permissions.");
    ASSERT_TRUE(processEventsUntil([&] { return log.lines.count(failed) == 1; }));
    // Counted after the first failure, as the base for showing that no new listen starts early.
    const int listens = server.callCount(QStringLiteral("Listen"));
    device.clock.advance(29s);
    // Gives a listen started too early the chance to show up before the count is compared.
    processPendingEvents();
    EXPECT_EQ(server.callCount(QStringLiteral("Listen")), listens);
    // 29 s and 1 s make up the thirty seconds, and the second log line shows that the retry was
    // made and refused again.
    device.clock.advance(1s);
    ASSERT_TRUE(processEventsUntil([&] { return log.lines.count(failed) == 2; }));
    // A failed listen says nothing about the role, so the stored one stays.
    EXPECT_EQ(device.ownRow(QStringLiteral("b1"), QStringLiteral("ada"))->role(), MembershipRole::Member);
}
