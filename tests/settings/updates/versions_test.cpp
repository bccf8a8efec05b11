#include "settings/updates/update_dismissal_policy.h"
#include "settings/updates/update_manifest.h"
#include "settings/updates/versions.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(Versions, CompareByNumericParts)
{
    struct Case {
        const char *a;
        const char *b;
        int order;
    };
    const Case cases[] = {
        {"1.2", "1.2.0", 0},
        {"1.10", "1.9", 1},
        {"1.2.x", "1.2.0", 0},
        {" 1.5 ", "1.5.0", 0},
        {"1.4.9", "1.5", -1},
        {"1.4.10", "1.4.9", 1},
        {"2.0", "1.9.9", 1},
        {"1.-1", "1.0", -1},
        {"1.+2", "1.2", 0},
        {"1.2a", "1.0", 0},
        {"", "0", 0},
        // A part beyond 64 bits counts as 0, like any other non-number.
        {"1.1234567890123456789012345", "1.0", 0},
        // Parts at the ends of the 64-bit range: the order, never an overflowing difference.
        {"9223372036854775807", "-9223372036854775808", 1},
        {"-9223372036854775808", "9223372036854775807", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sign(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b))), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a))), -c.order) << c.b << " vs " << c.a;
    }
    EXPECT_TRUE(isNewerVersion(QStringLiteral("1.5"), QStringLiteral("1.4.9")));
    EXPECT_FALSE(isNewerVersion(QStringLiteral("1.5.0"), QStringLiteral("1.5")));
}

TEST(Versions, BelowTheMinimumOnlyForAMinimumThatIsThere)
{
    EXPECT_TRUE(isBelowMinimumVersion(QStringLiteral("1.9.9"), QStringLiteral("2.0")));
    EXPECT_FALSE(isBelowMinimumVersion(QStringLiteral("2.0"), QStringLiteral("2.0")));
    EXPECT_FALSE(isBelowMinimumVersion(QStringLiteral("1.9.9"), std::nullopt));
    EXPECT_FALSE(isBelowMinimumVersion(QStringLiteral("1.9.9"), QStringLiteral("  ")));
    EXPECT_FALSE(isBelowMinimumVersion(QStringLiteral(" "), QStringLiteral("2.0")));
}

TEST(UpdateManifest, ReadsOnlyWellFormedManifests)
{
    EXPECT_EQ(parseUpdateManifest(R"({"version":" 1.5 ","minimumVersion":"1.2","windows":null,"macos":"x","other":3})"),
              (UpdateManifest{QStringLiteral(" 1.5 "), QStringLiteral("1.2")}))
        << "the version exactly as received";
    EXPECT_EQ(parseUpdateManifest(R"({"version":"1.5","minimumVersion":2})"), (UpdateManifest{QStringLiteral("1.5"), std::nullopt}))
        << "a minimum that is not text counts as absent";
    for (const char *broken : {R"({"version":"1.5","windows":3})", R"({"version":"1.5","macos":{}})", R"({"version":"  "})",
                               R"({"version":15})", R"({"minimumVersion":"1.0"})", R"(["1.5"])", "1.5", "{", ""}) {
        EXPECT_EQ(parseUpdateManifest(QByteArray(broken)), std::nullopt) << broken;
    }
}

TEST(UpdateDismissalPolicy, ADismissalHoldsOnlyForTheVersionThatWasRunning)
{
    const QString latest = QStringLiteral("1.5");
    EXPECT_TRUE(UpdateDismissalPolicy::shouldShowDialog(std::nullopt, QStringLiteral("1.4.9"), latest));
    EXPECT_FALSE(UpdateDismissalPolicy::shouldShowDialog(QStringLiteral("1.4.9"), QStringLiteral("1.4.9"), latest));
    EXPECT_TRUE(UpdateDismissalPolicy::shouldShowDialog(QStringLiteral("1.4.9"), QStringLiteral("1.4.10"), latest));
    EXPECT_FALSE(UpdateDismissalPolicy::shouldShowDialog(std::nullopt, QStringLiteral("1.5"), QStringLiteral("1.5.0")));
    EXPECT_TRUE(UpdateDismissalPolicy::isStale(QStringLiteral("1.4.9 "), QStringLiteral("1.4.9"))) << "exact text";
}

} // namespace
