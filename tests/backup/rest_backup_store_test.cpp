/*
 * Drives the storage client and the backup store over real HTTP against a loopback server, with
 * auth faked and time moved by hand. Client tests pin the request URLs, the mapping of failures to
 * codes and the stall limit; store tests follow uploads, downloads and deletions through both the
 * objects and the index that lists them. Tests steer the server through its object map and an
 * intercept hook, then read its request log. Since the timeouts run on the virtual clock, a test
 * has to let pending events run before it advances time again.
 */
#include "backup/cloud_backup_errors.h"
#include "backup/rest_backup_store.h"
#include "backup/snapshot_index.h"
#include "common/errors.h"
#include "fakes/fake_auth_service.h"
#include "fakes/fake_storage_server.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/file_size_limit.h"
#include "support/qt_printers.h"
#include "support/started_task.h"
#include "support/task_failure.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString kAccountObject = QStringLiteral("users/U/snapshots/account");
const QString kIndexJson = QStringLiteral("users/U/snapshots/index.json");
const QString kLegacyJson = QStringLiteral("users/U/snapshots/legacy.json");

// Builds a summary with one band and no setlists or notes, so the expected metadata counts are 1
// band, 3 songs by default and 0 for the rest. The device name is derived: "dev-1" becomes "dev-1
// laptop".
DeviceSnapshotSummary storedSummary(const QString &slot, const QString &device, qint64 millis, int songs = 3)
{
    LibraryBackupSummary library;
    library.bandNames = {QStringLiteral("The Band")};
    library.songCount = songs;
    return DeviceSnapshotSummary{slot, device, device + QStringLiteral(" laptop"), QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC),
                                 library};
}

// Passes no legacy count, because encoding works the count out from the entries.
QByteArray indexText(const std::vector<DeviceSnapshotSummary> &entries)
{
    std::optional<int> none;
    return SnapshotIndex(entries, none).encode().toUtf8();
}

QStringList slotsOf(const std::vector<DeviceSnapshotSummary> &entries)
{
    QStringList names;
    for (const DeviceSnapshotSummary &entry : entries)
        names << entry.slotId;
    return names;
}

// A storage bucket on the loopback interface with the client and the store over it; the user
// "U" is signed in, and the server takes U's token.
struct StorageFixture : ::testing::Test {
    // Declared first because the server, the clients and the store are all built over it, and
    // members are destroyed in reverse order.
    VirtualClock clock;
    FakeStorageServer server{&clock};
    QNetworkAccessManager network;
    StorageRestClient client{network, server.base(), server.bucket(), clock};
    FakeAuthService auth{FakeAuthService::user(QStringLiteral("U"))};
    // The store gets a client of its own, but over the same manager, server and clock, so its
    // requests land in the same log as those of the fixture's client.
    RestBackupStore store{StorageRestClient(network, server.base(), server.bucket(), clock), auth, clock};
    QTemporaryDir temp;

    StorageFixture() { server.acceptedToken = QStringLiteral("token-U"); }

    QString localPath(const QString &name) const { return QDir(temp.path()).filePath(name); }

    // Runs the task and hands back the storage exception it ends with, so that a test can check
    // code, message and status together. A task that succeeds fails the test and yields an empty
    // exception, which lets the remaining checks run. An exception of another type passes through
    // to the caller.
    template<typename T>
    StorageRestException storageFailure(Task<T> task)
    {
        try {
            awaitTask(std::move(task));
        } catch (const StorageRestException &error) {
            return error;
        }
        ADD_FAILURE() << "no storage failure";
        return StorageRestException(QString(), QString());
    }

    // The most body any open request holds so far.
    qint64 received = 0;
    // Connects only to replies that exist at the time of the call, so it has to follow the start
    // of the request. The count grows across pieces as long as the body stays unread in the reply;
    // taking the maximum keeps the peak after the body has been read out.
    void watchDownloads()
    {
        for (QNetworkReply *reply : network.findChildren<QNetworkReply *>())
            QObject::connect(reply, &QNetworkReply::readyRead, reply,
                             [this, reply] { received = std::max(received, reply->bytesAvailable()); });
    }
};

} // namespace

TEST_F(StorageFixture, TheObjectNameTravelsAsOneEncodedSegmentWithTheBearerToken)
{
    // Writes, reads and deletes one object so that the log shows all three URL forms. The slashes
    // inside the object name must become %2F, or the server would see several path segments
    // instead of one name.
    awaitTask(client.putBytes("snapshot", QStringLiteral("application/octet-stream"), QStringLiteral("token-U"), kAccountObject));
    EXPECT_EQ(awaitTask(client.getBytes(QStringLiteral("token-U"), kAccountObject)), std::optional<QByteArray>("snapshot"));
    awaitTask(client.deleteObject(QStringLiteral("token-U"), kAccountObject));

    const QString bucketPath = QStringLiteral("/v0/b/") + server.bucket() + QStringLiteral("/o");
    EXPECT_EQ(server.requestedPaths(),
              (QStringList{bucketPath + QStringLiteral("?uploadType=media&name=users%2FU%2Fsnapshots%2Faccount"),
                           bucketPath + QStringLiteral("/users%2FU%2Fsnapshots%2Faccount?alt=media"),
                           bucketPath + QStringLiteral("/users%2FU%2Fsnapshots%2Faccount")}));
    EXPECT_EQ(server.requests().front().headers.value("authorization"), QByteArray("Bearer token-U"));
    // The upload put an object here, so an empty map shows that the deletion reached it.
    EXPECT_TRUE(server.objects.isEmpty());
}

TEST_F(StorageFixture, RefusalsCarryTheirCodeAndTheServersMessage)
{
    struct Case {
        int status;
        QByteArray body;
        QString code;
        QString message;
    };
    // Only 401 and 403 have codes of their own here; the other statuses give "unknown". The
    // message comes from the body when it has the server's error form. HTML, an "error" that is a
    // plain string, and an empty body fall back to "HTTP" and the status. The 302 row shows that a
    // redirect counts as a failure.
    const std::vector<Case> cases = {
        {403, FakeStorageServer::refusal(403, QStringLiteral("Permission denied.")).body, QStringLiteral("unauthorized"),
         QStringLiteral("Permission denied.")},
        {401, FakeStorageServer::refusal(401, QStringLiteral("Token expired")).body, QStringLiteral("unauthenticated"),
         QStringLiteral("Token expired")},
        {500, "<html>oops</html>", QStringLiteral("unknown"), QStringLiteral("HTTP 500")},
        {503, R"({"error":"busy"})", QStringLiteral("unknown"), QStringLiteral("HTTP 503")},
        {302, QByteArray(), QStringLiteral("unknown"), QStringLiteral("HTTP 302")},
    };
    for (const Case &refused : cases) {
        SCOPED_TRACE(refused.status);
        // Holds the row by reference, which is enough because the request finishes within the same
        // turn of the loop.
        server.intercept = [&refused](const FakeHttpRequest &, const QString &) {
            return std::optional<FakeHttpResponse>(FakeHttpResponse{refused.status, refused.body});
        };
        const StorageRestException failure =
            storageFailure(client.getBytes(QStringLiteral("token-U"), kAccountObject));
        EXPECT_EQ(failure.code(), refused.code);
        EXPECT_EQ(failure.message(), refused.message);
        EXPECT_EQ(failure.httpStatus(), refused.status);
    }
}

TEST_F(StorageFixture, AMissingObjectReadsAsNoneButCannotBeDeleted)
{
    // Reading treats absence as an ordinary result, so callers must check the optional. Deleting
    // the same missing name throws, and a caller that doesn't mind has to catch object-not-found
    // itself.
    EXPECT_EQ(awaitTask(client.getBytes(QStringLiteral("token-U"), kAccountObject)), std::nullopt);
    const StorageRestException failure = storageFailure(client.deleteObject(QStringLiteral("token-U"), kAccountObject));
    EXPECT_EQ(failure.code(), QStringLiteral("object-not-found"));
    EXPECT_TRUE(QString::fromUtf8(failure.what()).startsWith(QStringLiteral("StorageRestException(object-not-found: No such object")));
}

TEST_F(StorageFixture, ATransferThatEndsEarlyOrNeverConnectsIsANetworkFailure)
{
    server.objects.insert(kAccountObject, {QByteArray(4096, 'x'), "application/octet-stream", {}});
    server.intercept = [this](const FakeHttpRequest &request, const QString &name) {
        FakeHttpResponse cut = server.objectAnswer(name);
        // 1000 of the 4096 bytes arrive. The read must fail, since returning the short body would
        // pass off a cut snapshot as a whole one.
        cut.sendOnly = 1000;
        return request.method == "GET" ? std::optional(cut) : std::nullopt;
    };
    EXPECT_EQ(storageFailure(client.getBytes(QStringLiteral("token-U"), kAccountObject)).code(),
              QStringLiteral("network-request-failed"));

    // Starting a server and destroying it gives an address where nothing listens any more. The
    // client has to take the base URL before the reset, while the server still exists.
    std::optional<FakeStorageServer> closed(std::in_place);
    StorageRestClient nowhere(network, closed->base(), server.bucket(), clock);
    closed.reset();
    EXPECT_EQ(storageFailure(nowhere.getBytes(QStringLiteral("token-U"), kAccountObject)).code(),
              QStringLiteral("network-request-failed"));
}

TEST_F(StorageFixture, ARequestWhoseManagerGoesAtTearDownEndsAsDroppedAndLeavesNoWaitingTask)
{
    server.intercept = [](const FakeHttpRequest &, const QString &) {
        FakeHttpResponse never;
        never.silent = true;
        return std::optional(never);
    };
    auto closing = std::make_unique<QNetworkAccessManager>();
    // This client hides the fixture's and works on the manager that is about to go, so it must not
    // be used for another request after the reset below.
    StorageRestClient client(*closing, server.base(), server.bucket(), clock);
    StartedTask<std::optional<QByteArray>> reading(client.getBytes(QStringLiteral("token-U"), kAccountObject));
    // Waits until the server has the request, so that the manager is destroyed with a reply in
    // flight and not before anything was sent.
    ASSERT_TRUE(processEventsUntil([&] { return server.requests().size() == 1; }));
    // The manager deletes the unanswered reply with itself, as the run's services do at exit.
    closing.reset();
    ASSERT_TRUE(reading.finish()) << "the request's coroutine still waits for an answer that cannot come";
    const std::optional<StorageRestException> failure = reading.failure<StorageRestException>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), QStringLiteral("network-request-failed"));
    EXPECT_EQ(failure->message(), QStringLiteral("The storage request was dropped"));
}

TEST_F(StorageFixture, ASlowTransferLivesAsLongAsItMovesAndAStallEndsItAfterThirtySeconds)
{
    const QByteArray snapshot(3 * 1024, 's');
    server.objects.insert(kAccountObject, {snapshot, "application/octet-stream", {}});
    // A piece every 20 seconds: a minute in all, twice the limit.
    server.intercept = [this](const FakeHttpRequest &, const QString &name) {
        FakeHttpResponse slow = server.objectAnswer(name);
        slow.pieceBytes = 1024;
        slow.pieceInterval = 20s;
        return std::optional(slow);
    };
    StartedTask<std::optional<QByteArray>> moving(client.getBytes(QStringLiteral("token-U"), kAccountObject));
    // Comes after the task has started, because there is no reply to watch before that.
    watchDownloads();
    ASSERT_TRUE(processEventsUntil([&] { return server.requests().size() == 1; }));
    for (qint64 piece = 1; piece <= 3; ++piece) {
        clock.advance(20s);
        // Each piece must arrive before the clock moves on; otherwise two steps of 20 seconds
        // could pass with no progress seen and trip the 30-second limit. The done() check covers
        // the last piece, after which the client may have taken the body before the count is read.
        ASSERT_TRUE(processEventsUntil([&] { return received >= piece * 1024 || moving.done(); }));
    }
    ASSERT_TRUE(moving.finish());
    ASSERT_FALSE(moving.error());
    EXPECT_EQ(moving.value(), std::optional(snapshot));

    // Two pieces, then nothing: the limit counts from the second piece, not from the start.
    server.intercept = [this](const FakeHttpRequest &, const QString &name) {
        FakeHttpResponse stalling = server.objectAnswer(name);
        stalling.pieceBytes = 1024;
        stalling.pieceInterval = 20s;
        stalling.sendOnly = 2048;
        // Together with sendOnly, this leaves the transfer open after 2048 of the 3072 bytes, so
        // the end has to come from the client's limit and not from a closed connection.
        stalling.stall = true;
        return std::optional(stalling);
    };
    // The first transfer left 3072 here, which would let both waits below pass at once.
    received = 0;
    StartedTask<std::optional<QByteArray>> stalled(client.getBytes(QStringLiteral("token-U"), kAccountObject));
    watchDownloads();
    // The log still holds the first transfer's request, so this one is the second.
    ASSERT_TRUE(processEventsUntil([&] { return server.requests().size() == 2; }));
    for (qint64 piece = 1; piece <= 2; ++piece) {
        clock.advance(20s);
        ASSERT_TRUE(processEventsUntil([&] { return received >= piece * 1024; }));
    }
    // The last piece came at 40 seconds. At 69 the request must still be open, and at 70 it must
    // fail, exactly 30 seconds after the last progress.
    clock.advance(29s);
    processPendingEvents();
    EXPECT_FALSE(stalled.done());
    clock.advance(1s);
    ASSERT_TRUE(stalled.finish());
    const std::optional<StorageRestException> failure = stalled.failure<StorageRestException>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code(), QStringLiteral("network-request-failed"));
    EXPECT_EQ(failure->message(), QStringLiteral("The storage request made no progress for 30 seconds"));
}

TEST_F(StorageFixture, TheTokenGoesOnlyOverHttpsOrToTheLoopbackInterface)
{
    // Plain HTTP to a host outside the loopback interface would carry the bearer token
    // unencrypted. The refusal has the same code as a failed connection, so callers need no extra
    // case for it.
    StorageRestClient plain(network, QUrl(QStringLiteral("http://storage.example.com")), server.bucket(), clock);
    EXPECT_EQ(storageFailure(plain.getBytes(QStringLiteral("token-U"), kAccountObject)).code(),
              QStringLiteral("network-request-failed"));
    // An empty base URL selects the public Firebase Storage host. The check only builds the
    // address and sends nothing.
    StorageRestClient standard(network, QUrl(), server.bucket(), clock);
    EXPECT_EQ(standard.objectUri(kAccountObject).toString(QUrl::FullyEncoded),
              QStringLiteral("https://firebasestorage.googleapis.com/v0/b/") + server.bucket() +
                  QStringLiteral("/o/users%2FU%2Fsnapshots%2Faccount"));
}

TEST_F(StorageFixture, AnUploadStoresTheFileWithItsMetadataThenWritesOnlyTheIndex)
{
    const QString file = localPath(QStringLiteral("snapshot.sqlite"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("SQLite format 3");
    // Closing flushes Qt's write buffer; until then another reader of the file could find it
    // empty.
    out.close();
    const DeviceSnapshotSummary summary = storedSummary(kAccountSlot, QStringLiteral("dev-1"), 1'765'000'000'123);

    awaitTask(store.upload(file, summary, QStringLiteral("U")));

    // The object and its metadata go up before the index is touched, so a failure on the way
    // leaves no entry pointing at a snapshot that was not stored. With no index yet, nothing
    // declares the archive empty, so legacy.json is read too. It isn't written, because there are
    // no legacy entries to change.
    EXPECT_EQ(server.requestLog(), (QStringList{QStringLiteral("POST ") + kAccountObject, QStringLiteral("PATCH ") + kAccountObject,
                                                QStringLiteral("GET ") + kIndexJson, QStringLiteral("GET ") + kLegacyJson,
                                                QStringLiteral("POST ") + kIndexJson}));
    const FakeStorageServer::Object stored = server.objects.value(kAccountObject);
    EXPECT_EQ(stored.bytes, QByteArray("SQLite format 3"));
    EXPECT_EQ(stored.contentType, QByteArray("application/octet-stream"));
    // Metadata values are all text: counts become decimal strings and the time becomes ISO 8601 in
    // UTC with milliseconds, so 1765000000123 reads as 2025-12-06T05:46:40.123Z.
    EXPECT_EQ(stored.metadata, (QMap<QString, QString>{{QStringLiteral("slotId"), kAccountSlot},
                                                       {QStringLiteral("deviceId"), QStringLiteral("dev-1")},
                                                       {QStringLiteral("deviceName"), QStringLiteral("dev-1 laptop")},
                                                       {QStringLiteral("backedUpAt"), QStringLiteral("2025-12-06T05:46:40.123Z")},
                                                       {QStringLiteral("bandCount"), QStringLiteral("1")},
                                                       {QStringLiteral("songCount"), QStringLiteral("3")},
                                                       {QStringLiteral("setlistCount"), QStringLiteral("0")},
                                                       {QStringLiteral("noteCount"), QStringLiteral("0")}}));
    EXPECT_EQ(server.objects.value(kIndexJson).contentType, QByteArray("application/json"));
    // Equality with the original summary shows that the index keeps the time to the millisecond.
    EXPECT_EQ(awaitTask(store.listSnapshots(QStringLiteral("U"))), std::vector{summary});
}

TEST_F(StorageFixture, ADownloadWritesTheSnapshotAndAVanishedLegacySlotIsForgotten)
{
    // The index lists two slots, but only the account's object is added below, so "old-mac" is an
    // entry whose snapshot has vanished.
    server.objects.insert(kIndexJson, {indexText({storedSummary(QStringLiteral("old-mac"), QStringLiteral("old"), 1'000),
                                                  storedSummary(kAccountSlot, QStringLiteral("dev-1"), 2'000)}),
                                       "application/json", {}});
    server.objects.insert(kAccountObject, {"account bytes", "application/octet-stream", {}});

    // The "restore" folder does not exist in the fresh temporary directory, so the download has to
    // create it.
    const QString target = localPath(QStringLiteral("restore/snapshot.sqlite"));
    awaitTask(store.download(target, kAccountSlot, QStringLiteral("U")));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("account bytes"));

    const StorageRestException gone = storageFailure(store.download(localPath(QStringLiteral("x.sqlite")), QStringLiteral("old-mac"), QStringLiteral("U")));
    EXPECT_EQ(gone.code(), QStringLiteral("object-not-found"));
    // The store replaces the server's "No such object" text with its own.
    EXPECT_EQ(gone.message(), QStringLiteral("No snapshot at that slot"));
    EXPECT_EQ(slotsOf(awaitTask(store.listSnapshots(QStringLiteral("U")))), QStringList{kAccountSlot});

    // A missing account object fails in the same way, but its entry stays in the index, unlike
    // that of a legacy slot.
    server.objects.remove(kAccountObject);
    EXPECT_EQ(storageFailure(store.download(localPath(QStringLiteral("y.sqlite")), kAccountSlot, QStringLiteral("U"))).code(),
              QStringLiteral("object-not-found"));
    EXPECT_EQ(slotsOf(awaitTask(store.listSnapshots(QStringLiteral("U")))), QStringList{kAccountSlot});
}

TEST_F(StorageFixture, ADownloadTheDiskCutsShortFailsAndLeavesNoFile)
{
    server.objects.insert(kIndexJson, {indexText({storedSummary(kAccountSlot, QStringLiteral("dev-1"), 2'000)}), "application/json", {}});
    // Shorter than the 16 KiB that Qt's writers buffer, where only a flush learns of the cut.
    server.objects.insert(kAccountObject, {QByteArray(3000, 's'), "application/octet-stream", {}});
    const QString target = localPath(QStringLiteral("restore/snapshot.sqlite"));
    // Stays empty if the download succeeds, so the comparison below also catches a cut that goes
    // unnoticed.
    std::optional<QString> failure;
    {
        // Caps file size at 1000 bytes, under the 3000 of the snapshot. The inner block ends the
        // cap before the checks that follow.
        FileSizeLimit limit(1000);
        try {
            awaitTask(store.download(target, kAccountSlot, QStringLiteral("U")));
        } catch (const StateError &error) {
            // A local write failure arrives as a StateError and not as a storage exception, so
            // callers have to handle both kinds.
            failure = error.message();
        }
    }
    EXPECT_EQ(failure, QStringLiteral("Could not write the downloaded snapshot: File too large"));
    EXPECT_EQ(allFileNames(localPath(QStringLiteral("restore"))), QStringList()) << "no cut snapshot to restore from";
}

TEST_F(StorageFixture, DeletingTakesTheSlotOutOfTheIndexEvenWhenItsObjectIsGoneButNeverTheAccount)
{
    server.objects.insert(kIndexJson, {indexText({storedSummary(kAccountSlot, QStringLiteral("dev-1"), 2'000),
                                                  storedSummary(QStringLiteral("old-mac"), QStringLiteral("old"), 1'000)}),
                                       "application/json", {}});

    EXPECT_THROW(awaitTask(store.deleteSlot(kAccountSlot, QStringLiteral("U"))), ArgumentError);
    // The account slot is refused before anything is sent, so neither its object nor the index can
    // be affected.
    EXPECT_TRUE(server.requestLog().isEmpty());

    // "old-mac" has an index entry but no object. The server's not-found answer to the DELETE must
    // not stop the entry from being removed.
    awaitTask(store.deleteSlot(QStringLiteral("old-mac"), QStringLiteral("U")));
    EXPECT_EQ(slotsOf(awaitTask(store.listSnapshots(QStringLiteral("U")))), QStringList{kAccountSlot});
    EXPECT_TRUE(server.requestLog().contains(QStringLiteral("DELETE users/U/snapshots/old-mac")));

    // Being refused permission differs from the object being gone: the object may still exist, so
    // the error has to reach the caller.
    server.intercept = [](const FakeHttpRequest &request, const QString &) {
        return request.method == "DELETE" ? std::optional(FakeStorageServer::refusal(403, QStringLiteral("No delete")))
                                          : std::nullopt;
    };
    server.objects.insert(QStringLiteral("users/U/snapshots/older"), {"x", "application/octet-stream", {}});
    EXPECT_EQ(storageFailure(store.deleteSlot(QStringLiteral("older"), QStringLiteral("U"))).code(), QStringLiteral("unauthorized"));
}

TEST_F(StorageFixture, WithoutATokenWithinFiveSecondsEveryOperationAsksForAFreshSignIn)
{
    const QString signInText =
        QStringLiteral("Cloud backup needs a fresh sign-in on this device. Sign out and back in, then try again.");
    // An uncompleted token request keeps the store waiting, so the five-second limit decides. At
    // 4999 ms the listing is still open, and one more millisecond ends it.
    auth.tokensHeld = Completion<bool>();
    StartedTask<std::vector<DeviceSnapshotSummary>> listing(store.listSnapshots(QStringLiteral("U")));
    clock.advance(4999ms);
    processPendingEvents();
    EXPECT_FALSE(listing.done());
    clock.advance(1ms);
    ASSERT_TRUE(listing.finish());
    ASSERT_TRUE(listing.failure<CloudBackupSignInRequired>());
    EXPECT_EQ(listing.failure<CloudBackupSignInRequired>()->userMessage(), signInText);
    // The late token ends the abandoned wait while the fixture still stands.
    auth.tokensHeld->complete(true);
    processPendingEvents();

    auth.tokensHeld.reset();
    // Here auth gives no token and the clock stands still, so the failure cannot come from the
    // timeout. The user sees the same text either way.
    auth.withholdTokens = true;
    EXPECT_EQ(failureOf<CloudBackupSignInRequired>(store.download(localPath(QStringLiteral("z.sqlite")), kAccountSlot, QStringLiteral("U"))),
              signInText);
    // Covers both halves of the test: without a token, not even an unauthenticated request goes
    // out.
    EXPECT_TRUE(server.requestLog().isEmpty());
}
