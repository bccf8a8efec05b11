// The roster as Google's Firestore emulator delivers it while another client writes the band's
// member documents over the emulator's REST API, as a buggy or hostile member's client could.

#include "remote/grpc_member_store.h"

#include "common/log.h"
#include "fakes/fake_id_token_source.h"
#include "fakes/unsigned_token.h"
#include "fakes/virtual_clock.h"
#include "journeys/firestore_emulator_rest.h"
#include "support/emulators.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace {

// The REST form carries a 64-bit integer as a decimal string, so 3 becomes {"integerValue": "3"}
// and not a bare JSON number.
Json restInteger(qint64 value)
{
    return Json{{"integerValue", std::to_string(value)}};
}

// A member document in which each field has the type the roster expects. The test spoils one by
// overwriting or adding a single field, so that field alone explains why the member is left out.
Json member(const char *name, qint64 joinedAtMillis)
{
    return Json{{"displayName", restText(QString::fromUtf8(name))}, {"role", restText(QStringLiteral("member"))},
                {"joinedAt", restTime(joinedAtMillis)}};
}

} // namespace

TEST(GrpcMemberStoreOnTheEmulator, AMemberDocumentThatCantBeReadLeavesOutThatMemberAndNoOther)
{
    STAGEQUIRE_NEED_EMULATOR(Emulator::firestore);
    const EmulatorAddress address = *emulatorAddress(Emulator::firestore);
    const QString projectId = emulatorProjectId();
    const FirestoreEmulatorRest otherClient(address, projectId);
    QStringList logged;
    // Declared after the list it appends to, so it is destroyed first and no line is logged into a
    // dead list.
    const ScopedLogSink sink([&logged](LogChannel, const QString &line) { logged << line; });

    // The assertion returns from this lambda only: a failed write marks the test as failed, but
    // the steps after it still run.
    const auto put = [&](const QString &uid, const Json &fields) {
        ASSERT_EQ(otherClient.put(QStringLiteral("bands/b1/members/") + uid, fields).status, 200) << uid.toStdString();
    };
    put(QStringLiteral("ann"), member("Ann", 2000));
    put(QStringLiteral("bo"), member("Bo", 1000));
    // Each field the roster reads, of a type it does not hold.
    struct Unreadable {
        const char *uid;
        const char *field;
        Json value;
    };
    // The first three rows overwrite a field that member() sets. The last two add one it leaves
    // out, so optional fields are covered as well.
    const Unreadable unreadable[] = {
        {"name-as-number", "displayName", restInteger(3)},
        {"joined-as-text", "joinedAt", restText(QStringLiteral("yesterday"))},
        {"role-as-flag", "role", Json{{"booleanValue", true}}},
        {"synced-as-number", "lastSyncedAt", restInteger(1'700'000'000'000)},
        {"previous-as-text", "previousUids", restText(QStringLiteral("old"))},
    };
    // These are written before the roster is watched, so the first set the store receives already
    // mixes readable and unreadable members.
    for (const Unreadable &bad : unreadable) {
        Json fields = member("Bad", 3000);
        fields[bad.field] = bad.value;
        put(QString::fromUtf8(bad.uid), fields);
    }

    VirtualClock clock;
    FakeIdTokenSource tokens(
        QStringList{unsignedToken({{"sub", "ann"}, {"user_id", "ann"}, {"aud", toStdString(projectId)}})});
    GrpcMemberStore members(std::make_shared<FirestoreGrpcClient>(FirestoreEndpoint{address.host, address.port, true, projectId}, tokens, clock),
                            clock, QRandomGenerator(1));
    std::vector<std::vector<BandMemberInfo>> rosters;
    QStringList errors;
    StreamSubscription subscription = members.watchMembers(QStringLiteral("b1")).listen(
        {[&](const std::vector<BandMemberInfo> &roster) { rosters.push_back(roster); },
         [&](std::exception_ptr error) { errors << describeException(error); }, [] {}});
    // The uids of the latest roster, in its order. Before the first roster the list is empty,
    // which matches none of the lists waited for below.
    const auto uids = [&] {
        QStringList out;
        if (!rosters.empty()) {
            for (const BandMemberInfo &info : rosters.back())
                out << info.uid();
        }
        return out;
    };

    // The order is by join time: Bo at 1000 comes before Ann at 2000, though Ann was written first
    // and her uid sorts first.
    EXPECT_TRUE(processEventsUntil([&] { return uids() == QStringList{"bo", "ann"}; }, 20'000)) << uids().join(',').toStdString();
    for (const Unreadable &bad : unreadable) {
        // Only the start of the line is compared, up to "is not ", so the wording of the expected
        // type stays free.
        const QString line = QStringLiteral("Band roster: member %1 of band b1 left out: Member field \"%2\" is not ")
                                 .arg(QString::fromUtf8(bad.uid), QString::fromUtf8(bad.field));
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const QString &logLine) { return logLine.startsWith(line); }))
            << line.toStdString() << "\nlogged:\n" << logged.join('\n').toStdString();
    }

    // Mended, the member comes in; spoiled, a member goes out, and the others stay.
    put(QStringLiteral("name-as-number"), member("Cy", 3000));
    // Cy joined at 3000, so the mended member comes last, after Ann at 2000.
    EXPECT_TRUE(processEventsUntil([&] { return uids() == QStringList{"bo", "ann", "name-as-number"}; }, 20'000))
        << uids().join(',').toStdString();
    // The join time stays 1000, so only the name can be what takes Bo out.
    Json spoiled = member("Bo", 1000);
    spoiled["displayName"] = restInteger(7);
    put(QStringLiteral("bo"), spoiled);
    const bool spoiledLeftOut = processEventsUntil([&] { return uids() == QStringList{"ann", "name-as-number"}; }, 20'000);
    EXPECT_TRUE(spoiledLeftOut) << uids().join(',').toStdString();
    // Index 1 exists only if the roster really shrank to the two expected members, so a wait that
    // timed out must not get here.
    if (spoiledLeftOut)
        EXPECT_EQ(rosters.back()[1].displayName(), "Cy");
    // An unreadable member is reported in the log alone. An error on the stream would concern the
    // whole roster.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    // Awaited while the lists that the callbacks refer to are still alive.
    awaitTask(subscription.cancel());
}
