/*
 * Feeds hand-made inputs to the functions behind an account strip and compares the backup line,
 * shown name, avatar letter, content choice and compact switch they return. Small builders make
 * the snapshot, backup status and user, so a table row spells out just what matters to its case.
 * The current time is passed in as a constant, which keeps age texts such as "3h ago" the same on
 * each run. The tables also fix precedence: several rows set more than one condition at once to
 * show which one wins.
 */
#include "screen_models/band/flows/account_strip_model.h"

#include <gtest/gtest.h>

namespace {

// Ages are counted back from this fixed UTC moment, so neither the machine's clock nor its time
// zone can change a result.
const QDateTime kStripNow = QDateTime(QDate(2026, 3, 1), QTime(20, 0), Qt::UTC);

DeviceSnapshotSummary stripSnapshot(const QString &deviceId, qint64 hoursAgo)
{
    DeviceSnapshotSummary snapshot;
    snapshot.slotId = QStringLiteral("account");
    snapshot.deviceId = deviceId;
    snapshot.deviceName = deviceId;
    // With hoursAgo 3 this goes back 10800 seconds, from 20:00 to 17:00, which the backup line
    // reads as "3h ago".
    snapshot.backedUpAt = kStripNow.addSecs(-hoursAgo * 3600);
    return snapshot;
}

CloudBackupStatus stripStatus(std::optional<DeviceSnapshotSummary> account)
{
    CloudBackupStatus status;
    // A snapshot made with the device id "me" counts as this device's own backup; another id, such
    // as "studio", counts as another device's.
    status.thisDeviceId = QStringLiteral("me");
    status.accountSnapshot = std::move(account);
    return status;
}

AuthUser stripUser(const QString &uid, std::optional<QString> email, std::optional<QString> displayName, bool guest = false)
{
    return AuthUser({.uid = uid, .isAnonymous = guest, .displayName = std::move(displayName), .email = std::move(email), .photoUrl = {},
                     .providerId = QStringLiteral("google.com")});
}

} // namespace

TEST(AccountStripModelTest, TheBackupLineFollowsTheStatusThenWhyThereIsNone)
{
    using accountStrip::BackupLineIcon;
    struct Case {
        const char *name;
        accountStrip::BackupLineInputs inputs;
        accountStrip::BackupLine line;
    };
    // Some rows carry a flag that must lose. "another device" and "none yet" have a status, so a
    // set paused or timed-out flag changes nothing. "paused before timed out" sets both flags and
    // shows the pause. The guest row has a fresh backup of this device, yet still gets the
    // invitation to back up.
    const Case cases[] = {
        {"this device", {true, true, stripStatus(stripSnapshot(QStringLiteral("me"), 3)), false, false},
         {BackupLineIcon::cloudDone, QStringLiteral("Backed up 3h ago")}},
        {"another device", {true, true, stripStatus(stripSnapshot(QStringLiteral("studio"), 3)), false, true},
         {BackupLineIcon::otherDevices, QStringLiteral("Backup protects another device")}},
        {"none yet", {true, true, stripStatus(std::nullopt), true, false},
         {BackupLineIcon::cloud, QStringLiteral("Automatic backup on - first backup pending")}},
        {"paused before timed out", {true, false, std::nullopt, true, true}, {BackupLineIcon::cloudOff, QStringLiteral("Backup paused")}},
        {"timed out", {true, false, std::nullopt, true, false}, {BackupLineIcon::cloudOff, QStringLiteral("Can't check backup right now")}},
        {"checking", {true, false, std::nullopt, false, false}, {BackupLineIcon::cloud, QStringLiteral("Checking backup...")}},
        {"a guest", {false, true, stripStatus(stripSnapshot(QStringLiteral("me"), 3)), false, false},
         {BackupLineIcon::cloud, QStringLiteral("Ready to back up your bands")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(accountStrip::backupLine(c.inputs, kStripNow), c.line);
    }
}

TEST(AccountStripModelTest, TheShownNameAndAvatarFallBackToTheUid)
{
    struct Case {
        AuthUser user;
        QString name;
        std::optional<QString> letter;
    };
    // The email comes first, then the display name, then the uid. The second row passes an empty
    // email rather than none, and it must fall through to "bo" just the same. Letters are
    // upper-cased, so "xk-9" gives "X", while a guest gets a fixed sentence and no letter at all.
    const Case cases[] = {
        {stripUser(QStringLiteral("uid-9"), QStringLiteral("ana@example.com"), QStringLiteral("Ana")), QStringLiteral("ana@example.com"),
         QStringLiteral("A")},
        {stripUser(QStringLiteral("uid-9"), QString(), QStringLiteral("bo")), QStringLiteral("bo"), QStringLiteral("B")},
        {stripUser(QStringLiteral("xk-9"), std::nullopt, std::nullopt), QStringLiteral("xk-9"), QStringLiteral("X")},
        {stripUser(QStringLiteral("g"), std::nullopt, std::nullopt, true), QStringLiteral("Signed in as a guest"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(accountStrip::shownName(c.user), c.name);
        EXPECT_EQ(accountStrip::avatarLetter(c.user), c.letter);
    }
}

TEST(AccountStripModelTest, APendingCodeWinsOverARunningSignInAndTheStripTurnsCompactBelow480)
{
    const AuthUser user = stripUser(QStringLiteral("u"), std::nullopt, std::nullopt);
    // A user is passed here as well, so both the code entry and the waiting view are shown to
    // outrank a signed-in account.
    EXPECT_EQ(accountStrip::content(true, true, user), accountStrip::Content::emailCode);
    EXPECT_EQ(accountStrip::content(false, true, user), accountStrip::Content::waiting);
    EXPECT_EQ(accountStrip::content(false, false, std::nullopt), accountStrip::Content::signedOut);
    EXPECT_EQ(accountStrip::content(false, false, user), accountStrip::Content::signedIn);
    // 479 and 480 are the two sides of the limit: 480 itself already gets the full strip.
    EXPECT_TRUE(accountStrip::isCompact(479));
    EXPECT_FALSE(accountStrip::isCompact(480));
}
