/*
 * Checks how a device gets a lasting id and a display name, and how the age of a backup is put
 * into words. The identity runs over in-memory settings with injected id, host and suffix sources,
 * so each expected string is exact. What it stores is read back straight from the settings map.
 */
#include "backup/device_identity.h"
#include "backup/relative_time.h"
#include "fakes/fake_settings_repository.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QString kNameKey = QStringLiteral("cloud_backup_device_name");

struct DeviceIdentityFixture : ::testing::Test {
    FakeSettingsRepository settings;
    QString hostName = QStringLiteral("Studio-Mac.LOCAL ");
    int ids = 0;
    // The lambdas read the fixture's fields at call time, so a test can change hostName after the
    // identity is built.
    DeviceIdentity identity{settings, [this] { return QStringLiteral("id-%1").arg(++ids); }, [this] { return hostName; },
                            [] { return quint16(0x0a3f); }};
};

} // namespace

TEST_F(DeviceIdentityFixture, TheIdIsMintedOnceAndKept)
{
    // A second minting would count up and give "id-2".
    EXPECT_EQ(awaitTask(identity.id()), QStringLiteral("id-1"));
    EXPECT_EQ(awaitTask(identity.id()), QStringLiteral("id-1"));
}

TEST_F(DeviceIdentityFixture, TheNameComesFromTheUserThenTheHostThenAMintedOne)
{
    const struct {
        const char *stored;
        const char *host;
        const char *name;
        const char *storedAfter;
    } cases[] = {
        {"user-set:Gig laptop", "Studio-Mac.LOCAL ", "Gig laptop", "user-set:Gig laptop"},
        {"Old Host", "Studio-Mac.LOCAL ", "Old Host", "Old Host"},
        {"Linux device (0a3f)", "Studio-Mac.LOCAL ", "Studio-Mac", "Studio-Mac"},
        {"Mac device (1234)", "rehearsal-pc", "rehearsal-pc", "rehearsal-pc"},
        {nullptr, "", "Linux device (0a3f)", "Linux device (0a3f)"},
        {"", " .local", "Linux device (0a3f)", "Linux device (0a3f)"},
    };
    // One identity serves all rows, so a name cached from an earlier row would fail the next. A
    // "user-set:" value wins without its prefix, and a minted-looking one yields to the host.
    for (const auto &c : cases) {
        settings.values.clear();
        if (c.stored != nullptr)
            settings.values.insert(kNameKey, QString::fromUtf8(c.stored));
        hostName = QString::fromUtf8(c.host);
        EXPECT_EQ(awaitTask(identity.name()), QString::fromUtf8(c.name)) << c.stored << " / " << c.host;
        EXPECT_EQ(settings.values.value(kNameKey), QString::fromUtf8(c.storedAfter)) << c.stored;
    }
}

TEST_F(DeviceIdentityFixture, AChosenNameIsTrimmedAndABlankOneIgnored)
{
    awaitTask(identity.setName(QStringLiteral("  Gig laptop ")));
    // A blank name must leave the earlier choice stored, not clear it.
    awaitTask(identity.setName(QStringLiteral("   ")));
    EXPECT_EQ(settings.values.value(kNameKey), QStringLiteral("user-set:Gig laptop"));
    EXPECT_EQ(DeviceIdentity::cleanHostname(QString(60, QLatin1Char('h'))).size(), 40);
    EXPECT_FALSE(DeviceIdentity::isMachineMintedName(QStringLiteral("Linux device (0A3F)")));
}

TEST(RelativeTime, SaysHowLongAgoAndFallsBackToTheDate)
{
    // At 23:30 UTC, converting to a zone an hour ahead would shift both expected dates by a day.
    const QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(23, 30), Qt::UTC);
    const struct {
        qint64 secondsAgo;
        const char *text;
    } cases[] = {
        {59, "just now"},         {60, "1m ago"},          {23 * 3600 + 59 * 60, "23h ago"},
        {29 * 86400, "29d ago"},  {30 * 86400, "2026-11-15"}, {-1, "2026-12-15"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatRelativeTime(now.addSecs(-c.secondsAgo), now), QString::fromLatin1(c.text)) << c.secondsAgo;
}
