/*
 * Pins the wording that band cards use for sync freshness, member names and activity times. Times
 * are built backwards from a fixed moment that is also passed in as "now", so the results do not
 * depend on the clock. The tables sit on the borders where one wording gives way to the next.
 */
#include "screen_models/band/band_card_labels.h"

#include "band_rules/band_member_info.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kCardNow = QDateTime(QDate(2026, 3, 12), QTime(18, 0), Qt::UTC);

QDateTime minutesBefore(qint64 minutes)
{
    return kCardNow.addSecs(-60 * minutes);
}

// The optional values follow in the order joined, synced, role, so a test that needs only a later
// one has to pass nullopt for those before it.
BandMemberInfo cardMember(const QString &uid, const QString &name, std::optional<QDateTime> joinedAt = std::nullopt,
                          std::optional<QDateTime> lastSyncedAt = std::nullopt, const QString &role = QStringLiteral("member"))
{
    return BandMemberInfo({.uid = uid, .displayName = name, .role = role, .joinedAt = joinedAt, .lastSyncedAt = lastSyncedAt});
}

} // namespace

TEST(BandCardLabels, FreshnessOfAMembersDevices)
{
    struct Case {
        const char *name;
        // No value stands for a member who has not completed a sync.
        std::optional<qint64> syncedMinutesAgo;
        // No value stands for a band without content, where even a sync 30 days old counts as up
        // to date.
        std::optional<qint64> changedMinutesAgo;
        QString label;
    };
    // A sync is up to date if it is at most 10 minutes old or later than the last change, so 11
    // minutes with a change 20 minutes ago still passes. Otherwise the age is rounded down to its
    // largest unit: 30 hours give 1 day, 8 days give 1 week, and anything shorter than an hour
    // reads "moments".
    const Case cases[] = {
        {"never synced", std::nullopt, 1, "No sync info yet"},
        {"9 minutes, changed since", 9, 1, "Up to date"},
        {"10 minutes, changed since", 10, 1, "Up to date"},
        {"11 minutes, changed since", 11, 1, "Last synced moments ago"},
        {"11 minutes, nothing changed since", 11, 20, "Up to date"},
        {"band without content", 60 * 24 * 30, std::nullopt, "Up to date"},
        {"3 hours", 3 * 60, 1, "Last synced 3 hours ago"},
        {"1 hour", 60, 1, "Last synced 1 hour ago"},
        {"30 hours", 30 * 60, 1, "Last synced 1 day ago"},
        {"8 days", 8 * 24 * 60, 1, "Last synced 1 week ago"},
        {"14 days", 14 * 24 * 60, 1, "Last synced 2 weeks ago"},
    };
    for (const Case &c : cases) {
        const std::optional<QDateTime> synced = c.syncedMinutesAgo ? std::optional(minutesBefore(*c.syncedMinutesAgo)) : std::nullopt;
        const std::optional<QDateTime> changed = c.changedMinutesAgo ? std::optional(minutesBefore(*c.changedMinutesAgo)) : std::nullopt;
        EXPECT_EQ(memberSyncFreshnessLabel(synced, changed, kCardNow), c.label) << c.name;
    }
    EXPECT_EQ(coarseRelativeTime(kCardNow.addSecs(120), kCardNow), "moments") << "a time after now counts as now";
}

TEST(BandCardLabels, FreshnessTooltipSaysWhatIsMissing)
{
    // The change is one minute old, so the sync at 5 minutes passes only through the 10 minute
    // allowance, while the one at 11 minutes is behind.
    const QDateTime changed = minutesBefore(1);
    EXPECT_EQ(freshnessTooltip(cardMember("u1", "Ana"), changed, kCardNow), "Ana has not completed a sync from any device yet.");
    EXPECT_EQ(freshnessTooltip(cardMember("u1", "Ana", std::nullopt, minutesBefore(5)), changed, kCardNow),
              "Ana's devices have the band's latest content.");
    EXPECT_EQ(freshnessTooltip(cardMember("u1", "Ana", std::nullopt, minutesBefore(11)), changed, kCardNow),
              "Ana's devices last pulled the band library moments ago - changes since then aren't on their devices yet.");
}

TEST(BandCardLabels, MembersWithEqualNamesAreToldApart)
{
    const QDateTime joined(QDate(2025, 1, 7), QTime(23, 30), Qt::UTC);
    // The join date is preferred. Without one, the last six characters of the uid are used, with
    // dots in front only if something was cut off: seven characters are shortened, six are shown
    // whole.
    EXPECT_EQ(memberDisambiguator(cardMember("abcdefghij", "Sam", joined)), "Joined 2025-01-07");
    EXPECT_EQ(memberDisambiguator(cardMember("abcdefghij", "Sam")), "...efghij");
    EXPECT_EQ(memberDisambiguator(cardMember("abcdefg", "Sam")), "...bcdefg");
    EXPECT_EQ(memberDisambiguator(cardMember("abcdef", "Sam")), "abcdef");
    // The date is read from the time's own fields, never moved to another zone.
    EXPECT_EQ(isoDate(QDateTime(QDate(2025, 1, 7), QTime(23, 30), Qt::OffsetFromUTC, -8 * 3600)), "2025-01-07");
    // The stored role "leader" is shown as Manager, and a role that is not known, such as
    // "roadie", as Member. The join part is left out when there is no date.
    EXPECT_EQ(memberRowTooltip(cardMember("u", "Sam", joined, std::nullopt, "leader")), "Sam - Manager, joined 2025-01-07");
    EXPECT_EQ(memberRowTooltip(cardMember("u", "Sam", std::nullopt, std::nullopt, "contributor")), "Sam - Contributor");
    EXPECT_EQ(memberRowTooltip(cardMember("u", "Sam", std::nullopt, std::nullopt, "roadie")), "Sam - Member");
}

TEST(BandCardLabels, ActivityTimes)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 12), QTime(18, 0)); // a Thursday, local time
    struct Case {
        qint64 minutesAgo;
        QString label;
    };
    // Days are counted as full 24 hour spans and not by calendar date: 47 hours back is Tuesday
    // 19:00, yet it reads "yesterday", and 49 hours is the first to name the weekday. Weekday
    // names end before 7 days, since "Thursday" would then be ambiguous with today. A negative
    // age, which is a time in the future, reads "just now".
    const Case cases[] = {
        {-5, "just now"},       {0, "just now"},         {5, "5m ago"},         {59, "59m ago"},
        {60, "1h ago"},         {23 * 60 + 59, "23h ago"}, {47 * 60, "yesterday"}, {49 * 60, "Tuesday"},
        {6 * 24 * 60, "Friday"}, {7 * 24 * 60, "Mar 5"},   {35 * 24 * 60, "Feb 5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(activityTimeLabel(now.addSecs(-60 * c.minutesAgo), now), c.label) << c.minutesAgo;
    EXPECT_EQ(pluralCount(1, "day"), "1 day");
    EXPECT_EQ(pluralCount(0, "week"), "0 weeks");
}
