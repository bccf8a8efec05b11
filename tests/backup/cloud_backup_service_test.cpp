/*
 * Tests when a cloud backup may be written, whose backup it may replace, and what a restore does
 * to the local library. Tests plant entries in the in-memory store or make real backups, call the
 * service, then check the upload counter, the status or the song titles. Time comes from the
 * virtual clock, so a day's wait or a two-minute timeout passes at once. Failures are staged
 * through the store, either as an exception for its next operation, as damaged bytes or as a
 * download that is held open.
 */
#include "backup/cloud_backup_errors.h"
#include "backup_library.h"
#include "common/errors.h"
#include "fakes/fake_auth_service.h"
#include "support/qt_printers.h"
#include "support/started_task.h"
#include "support/task_failure.h"
#include "support/wait_until.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("U");

LibraryBackupSummary librarySummaryOf(int songs)
{
    LibraryBackupSummary library;
    library.bandNames = {QStringLiteral("Other Band")};
    library.songCount = songs;
    return library;
}

// The device name is the id plus " Mac", which is why the consent message further down speaks of
// "other Mac".
DeviceSnapshotSummary snapshotOf(const QString &slot, const QString &deviceId, const QDateTime &at, int songs)
{
    return DeviceSnapshotSummary{slot, deviceId, deviceId + QStringLiteral(" Mac"), at, librarySummaryOf(songs)};
}

// Each test gets a fresh fixture, and with it an empty library and store of its own.
struct BackupServiceFixture : ::testing::Test, BackupLibrary {
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(clock.nowUtcMillis(), Qt::UTC); }

    // The other device's account backup, with its snapshot file a copy of this library.
    void otherDeviceHoldsTheAccount(int songs, std::chrono::hours ago = 1h)
    {
        // The age is subtracted from the virtual time, so 1h puts the backup 3600 seconds in the
        // past. The song count exists only in the summary and need not match the stored bytes.
        store.plant(kUser, snapshotOf(kAccountSlot, QStringLiteral("other"), now().addSecs(-ago.count() * 3600), songs), "other");
    }
};

} // namespace

TEST(CloudBackupStatus, TheNewestAccountEntryIsTheAccountsAndTheRestAreLegacyNewestFirst)
{
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    // In time order the entries are old, a, new and b, ten seconds apart, but they are passed in
    // another order, so the result has to come from comparing times.
    const CloudBackupStatus status = CloudBackupStatus::from(
        QStringLiteral("me"), {snapshotOf(kAccountSlot, QStringLiteral("old"), base, 1), snapshotOf(QStringLiteral("a"), QStringLiteral("me"), base.addSecs(10), 1),
                               snapshotOf(kAccountSlot, QStringLiteral("new"), base.addSecs(20), 0),
                               snapshotOf(QStringLiteral("b"), QStringLiteral("x"), base.addSecs(30), 1)});
    ASSERT_TRUE(status.accountSnapshot);
    EXPECT_EQ(status.accountSnapshot->deviceId, QStringLiteral("new"));
    ASSERT_EQ(status.legacySnapshots.size(), 2u);
    EXPECT_EQ(status.legacySnapshots[0].slotId, QStringLiteral("b"));
    // This device does own the legacy entry "a", but protection goes by who holds the account
    // slot, and that is "new".
    EXPECT_EQ(status.protection(), CloudBackupProtection::otherDevice);
    // The newer account backup is empty: replacing it needs no consent.
    EXPECT_TRUE(status.canBackUpSilently());
    EXPECT_EQ(status.thisDeviceSnapshot()->slotId, QStringLiteral("a"));
    // The account entry "new" and the legacy entries "b" and "a" make three; the older account
    // entry "old" is dropped.
    EXPECT_EQ(status.restorable().size(), 3u);
}

TEST_F(BackupServiceFixture, TheSummaryCountsEveryBandAndTellsSyncedBandsFromLocalOnes)
{
    songs(band(QStringLiteral("Local")), 5);
    songs(band(QStringLiteral("Synced"), QStringLiteral("ABC123")), 7);
    const Band held = band(QStringLiteral("Held back"), QStringLiteral("XYZ789"));
    songs(held, 2);
    // The band has a code like a synced one, but the flag makes it count as local.
    unsynced.flag(held.id());

    const LibraryBackupSummary summary = awaitTask(service.buildSummary());
    // 5 + 7 + 2 songs in all, of which 5 + 2 are local-only, leaving ABC123 as the one synced
    // band.
    EXPECT_EQ(summary.songCount, 14);
    EXPECT_EQ(summary.syncedBandCount, 1);
    EXPECT_EQ(summary.localOnlySongCount, 7);
    EXPECT_EQ(summary.bandNames.size(), 3);
    EXPECT_FALSE(summary.isEmpty());
}

TEST_F(BackupServiceFixture, AnAutomaticBackupRunsAtMostOnceADayAndNeverFromAnEmptyLibrary)
{
    // A band without songs still leaves the library empty for this purpose, so nothing is
    // uploaded.
    band(QStringLiteral("Empty band"));
    EXPECT_EQ(awaitTask(service.backUpAutomatically(kUser)), std::nullopt);
    EXPECT_EQ(store.uploads, 0);

    songs(band(QStringLiteral("Band")), 2);
    struct Case {
        std::chrono::minutes age;
        int songs;
        bool uploads;
    };
    // 23 hours is too soon and exactly 24 is enough. A backup without songs is replaced even after
    // one minute, since it protects nothing.
    for (const Case &backup : {Case{23h, 4, false}, Case{24h, 4, true}, Case{1min, 0, true}}) {
        SCOPED_TRACE(backup.age.count());
        store.plant(kUser, snapshotOf(kAccountSlot, QStringLiteral("this-device"), now().addSecs(-backup.age.count() * 60), backup.songs),
                    "mine");
        // The counter keeps growing across the rounds, so each round compares against its own
        // starting value.
        const int before = store.uploads;
        const std::optional<DeviceSnapshotSummary> made = awaitTask(service.backUpAutomatically(kUser));
        EXPECT_EQ(made.has_value(), backup.uploads);
        EXPECT_EQ(store.uploads - before, backup.uploads ? 1 : 0);
    }
}

TEST_F(BackupServiceFixture, AnotherDevicesBackupIsReplacedOnlyWhenEmptyOrWithConsentForThatDevice)
{
    songs(band(QStringLiteral("Band")), 3);
    // An empty backup of another device may be replaced without asking, which is the first of the
    // two uploads made here.
    otherDeviceHoldsTheAccount(0);
    ASSERT_TRUE(awaitTask(service.backUpAutomatically(kUser)));
    EXPECT_EQ(awaitTask(service.status(kUser)).protection(), CloudBackupProtection::thisDevice);

    // Now the other device's backup holds 9 songs. The automatic path gives up quietly with no
    // value, while the manual one throws so that the user can be asked.
    otherDeviceHoldsTheAccount(9);
    EXPECT_EQ(awaitTask(service.backUpAutomatically(kUser)), std::nullopt);
    EXPECT_EQ(store.uploads, 1);
    EXPECT_EQ(failureOf<CloudBackupConsentRequired>(service.backUpNow(kUser)),
              QStringLiteral("the cloud backup slot currently protects \"other Mac\" - replacing it needs the user's explicit consent"));
    // Consent names a device. This one is for "stranger" while "other" holds the slot, so it
    // counts as no consent and the upload count stays at 1.
    const DeviceSnapshotSummary strangers = snapshotOf(kAccountSlot, QStringLiteral("stranger"), now(), 9);
    EXPECT_THROW(awaitTask(service.backUpNow(kUser, std::nullopt, strangers)), CloudBackupConsentRequired);
    EXPECT_EQ(store.uploads, 1);

    // Any backup of the device that holds the slot stands for its consent.
    const DeviceSnapshotSummary olderOfOther = snapshotOf(QStringLiteral("other-legacy"), QStringLiteral("other"), now().addDays(-90), 2);
    const DeviceSnapshotSummary made = awaitTask(service.backUpNow(kUser, std::nullopt, olderOfOther));
    EXPECT_EQ(made.deviceId, QStringLiteral("this-device"));
    EXPECT_EQ(made.deviceName, QStringLiteral("Gig-Laptop"));
    EXPECT_EQ(made.library.songCount, 3);
    const CloudBackupStatus after = awaitTask(service.status(kUser));
    EXPECT_EQ(after.protection(), CloudBackupProtection::thisDevice);
    // The status read back from the store must carry the same time as the summary returned to the
    // caller.
    EXPECT_EQ(after.accountSnapshot->backedUpAt, made.backedUpAt);
}

TEST_F(BackupServiceFixture, ASecondAutomaticBackupDuringOneRunsNothing)
{
    songs(band(QStringLiteral("Band")), 1);
    store.nextFailure = nullptr;
    // StartedTask sets the first backup going without waiting for it, so the call on the next line
    // arrives while it is still under way. That call returns no value instead of queueing, and one
    // upload results.
    StartedTask<std::optional<DeviceSnapshotSummary>> first(service.backUpAutomatically(kUser));
    EXPECT_EQ(awaitTask(service.backUpAutomatically(kUser)), std::nullopt);
    ASSERT_TRUE(first.finish());
    EXPECT_TRUE(first.value().value().has_value());
    EXPECT_EQ(store.uploads, 1);

    store.nextFailure = std::make_exception_ptr(StateError(QStringLiteral("storage down")));
    EXPECT_EQ(awaitTask(service.backUpAutomatically(kUser)), std::nullopt);
}

TEST_F(BackupServiceFixture, ASignInBacksUpAfterTheGuardAndTheBootstrapAndAGuestNever)
{
    songs(band(QStringLiteral("Band")), 1);
    FakeAuthService auth;
    QStringList asked;
    bool guardAllows = true;
    int bootstraps = 0;
    int settled = 0;
    // The callbacks are the guard, the bootstrap and the notice that all is settled. They record
    // their calls in the locals above, which lets the test see how far each sign-in got.
    service.bindAuth(
        auth,
        [&](QString uid) -> Task<bool> {
            asked << uid;
            co_return guardAllows;
        },
        [&]() -> Task<> {
            ++bootstraps;
            // With no co_return or co_await this lambda is an ordinary function, so the error
            // leaves the call itself and not a returned task. The backup must still follow.
            throw StateError(QStringLiteral("bootstrap failed"));
        },
        [&] { ++settled; });

    auth.setUser(FakeAuthService::user(QStringLiteral("guest"), true));
    processPendingEvents();
    // A guest is turned away before the guard is even asked.
    EXPECT_TRUE(asked.isEmpty());

    guardAllows = false;
    auth.setUser(FakeAuthService::user(kUser));
    processPendingEvents();
    EXPECT_EQ(asked, QStringList{kUser});
    // A refusal by the guard ends the sequence: no bootstrap, and no settled notice either.
    EXPECT_EQ(bootstraps, 0);
    EXPECT_EQ(settled, 0);

    guardAllows = true;
    auth.setUser(FakeAuthService::user(kUser));
    // Settling comes last and takes several asynchronous steps, so the test waits for it before
    // counting the bootstrap and the upload.
    ASSERT_TRUE(processEventsUntil([&] { return settled == 1; }));
    EXPECT_EQ(bootstraps, 1);
    EXPECT_EQ(store.uploads, 1);
}

TEST_F(BackupServiceFixture, ARestoreBringsTheBackedUpLibraryBackAfterASafetyCopy)
{
    const Band mine = band(QStringLiteral("Band"));
    songs(mine, 3);
    awaitTask(service.backUpNow(kUser));
    // Added after the backup, so this song must be gone once the restore has replaced the library.
    awaitTask(repositories.songs().create({.bandId = mine.id(),
                                           .updatedBy = QStringLiteral("local-user"),
                                           .details = {.title = QStringLiteral("Added later"), .artist = QString()}}));

    const LibraryRestoreResult result = awaitTask(service.restore(kUser, kAccountSlot));
    // Read through the same repositories as before, which shows that they work on the restored
    // data without being rebuilt.
    EXPECT_EQ(songTitles(mine), (QStringList{QStringLiteral("Song 0"), QStringLiteral("Song 1"), QStringLiteral("Song 2")}));
    EXPECT_TRUE(QFile::exists(result.safetyCopyPath));
    EXPECT_EQ(tourArtBackfills, 1);
    // The restore may leave no working folder behind in scratch.
    EXPECT_TRUE(QDir(QDir(temp.path()).filePath(QStringLiteral("scratch"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BackupServiceFixture, AFailedDownloadLeavesTheLibraryAsItWas)
{
    const Band mine = band(QStringLiteral("Band"));
    songs(mine, 2);
    awaitTask(service.backUpNow(kUser));
    // The intact bytes serve twice: halved for the "cut" case, and put back later for the timeout.
    const QByteArray whole = store.objects.value(objectPath(kUser, kAccountSlot));
    // Makes the library differ from its backup, 5 songs against 2, so a restore that went through
    // by mistake would show in the titles.
    songs(mine, 3);
    const QStringList before = songTitles(mine);
    const QString changed = QStringLiteral(". Nothing on this device was changed.");

    // A case with no text only has to throw; its message is not compared.
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    const std::vector<Case> cases = {
        {"empty", QByteArray(), QStringLiteral("The backup could not be downloaded - the cloud copy arrived empty") + changed},
        {"garbage", QByteArray("not a database at all, just words"), QString()},
        {"cut", whole.left(whole.size() / 2), QString()},
    };
    for (const Case &download : cases) {
        SCOPED_TRACE(download.name);
        store.objects.insert(objectPath(kUser, kAccountSlot), download.bytes);
        try {
            awaitTask(service.restore(kUser, kAccountSlot));
            ADD_FAILURE() << "restored";
        } catch (const std::exception &error) {
            if (!download.text.isEmpty()) {
                EXPECT_EQ(QString::fromUtf8(error.what()), download.text);
            }
        }
        EXPECT_EQ(songTitles(mine), before);
        // No safety copy is left either, so a rejected download leaves no extra file beside the
        // library.
        EXPECT_EQ(QDir(dataDir).entryList({QStringLiteral("*pre-restore*")}), QStringList());
    }

    // Here the store itself fails, and its error text has to appear inside the message for the
    // user.
    store.nextFailure = std::make_exception_ptr(StateError(QStringLiteral("object-not-found")));
    EXPECT_EQ(failureOf<CloudSnapshotDownloadFailed>(service.restore(kUser, kAccountSlot)),
              QStringLiteral("The backup could not be downloaded: object-not-found") + changed);

    // With the intact bytes back in place, only the delay can make this restore fail.
    store.objects.insert(objectPath(kUser, kAccountSlot), whole);
    store.downloadsHeld = Completion<bool>();
    StartedTask<LibraryRestoreResult> slow(service.restore(kUser, kAccountSlot));
    // The limit is 120 seconds: at 119 the restore is still waiting, and one more second ends it.
    clock.advance(119s);
    processPendingEvents();
    EXPECT_FALSE(slow.done());
    clock.advance(1s);
    ASSERT_TRUE(slow.finish());
    ASSERT_TRUE(slow.failure<CloudSnapshotDownloadFailed>());
    EXPECT_EQ(slow.failure<CloudSnapshotDownloadFailed>()->userMessage(),
              QStringLiteral("The backup did not finish downloading within 2 minutes") + changed);
    // The held download completes after the restore has given up, and its late arrival must not
    // touch the library.
    store.downloadsHeld->complete(true);
    processPendingEvents();
    EXPECT_EQ(songTitles(mine), before);
}

TEST_F(BackupServiceFixture, OnlyLegacyBackupsCanBeRemoved)
{
    store.plant(kUser, snapshotOf(QStringLiteral("old-mac"), QStringLiteral("old"), now(), 1), "old");
    otherDeviceHoldsTheAccount(1);
    // The account slot is refused with an exception, and the status at the end confirms that its
    // backup is still there.
    EXPECT_THROW(awaitTask(service.removeLegacySnapshot(kUser, kAccountSlot)), ArgumentError);
    awaitTask(service.removeLegacySnapshot(kUser, QStringLiteral("old-mac")));
    const CloudBackupStatus status = awaitTask(service.status(kUser));
    EXPECT_TRUE(status.legacySnapshots.empty());
    EXPECT_TRUE(status.accountSnapshot);
}
