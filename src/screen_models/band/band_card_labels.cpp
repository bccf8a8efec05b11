/*
 * Derives the card texts from a member's or event's times and a now passed in, keeping no state.
 * The freshness label and its tooltip both rest on memberIsUpToDate, so with the same arguments
 * they agree on whether a member is current. Two scales of relative time exist side by side: a
 * coarse one for syncs and a finer one for activity, which ends in weekdays and dates.
 */
#include "screen_models/band/band_card_labels.h"

#include "band_rules/band_member_info.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr qint64 kUpToDateWindowSecs = 600;
constexpr qint64 kMinuteSecs = 60;
constexpr qint64 kHourSecs = 60 * kMinuteSecs;
constexpr qint64 kDaySecs = 24 * kHourSecs;

// A time ahead of now, as when two devices' clocks differ, gives 0 instead of a negative age.
qint64 elapsedSecs(const QDateTime &time, const QDateTime &now)
{
    return std::max<qint64>(0, time.secsTo(now));
}

// Leadership is tested first, so a member who is both leader and contributor is shown as
// "Manager".
QString roleText(const BandMemberInfo &member)
{
    if (member.isLeader())
        return QStringLiteral("Manager");
    return member.isContributor() ? QStringLiteral("Contributor") : QStringLiteral("Member");
}

} // namespace

bool memberIsUpToDate(const std::optional<QDateTime> &lastSyncedAt, const std::optional<QDateTime> &latestContentChange,
                      const QDateTime &now)
{
    if (!lastSyncedAt)
        return false;
    // The window wins over the content check: a sync 5 minutes ago counts as up to date even if
    // the band changed 1 minute ago. Exactly 600 seconds still passes, and so does a sync time
    // after now, whose difference is negative.
    if (lastSyncedAt->secsTo(now) <= kUpToDateWindowSecs)
        return true;
    return !latestContentChange || *lastSyncedAt >= *latestContentChange;
}

QString memberSyncFreshnessLabel(const std::optional<QDateTime> &lastSyncedAt, const std::optional<QDateTime> &latestContentChange,
                                 const QDateTime &now)
{
    if (!lastSyncedAt)
        return QStringLiteral("No sync info yet");
    if (memberIsUpToDate(lastSyncedAt, latestContentChange, now))
        return QStringLiteral("Up to date");
    // Only syncs more than 10 minutes old get here, so "moments ago" covers those from there up to
    // an hour.
    return QStringLiteral("Last synced ") + coarseRelativeTime(*lastSyncedAt, now) + QStringLiteral(" ago");
}

QString coarseRelativeTime(const QDateTime &time, const QDateTime &now)
{
    const qint64 secs = elapsedSecs(time, now);
    const qint64 days = secs / kDaySecs;
    // Integer division drops the remainder: 13 days give "1 week" and 14 give "2 weeks". The units
    // are tested from the largest down, so each later test can rely on the age being below the
    // ones before.
    if (days >= 7)
        return pluralCount(days / 7, QStringLiteral("week"));
    if (days >= 1)
        return pluralCount(days, QStringLiteral("day"));
    if (secs < kHourSecs)
        return QStringLiteral("moments");
    // The age lies between 1 and 23 whole hours here, so the count is never 0; 7199 seconds give
    // "1 hour".
    return pluralCount(secs / kHourSecs, QStringLiteral("hour"));
}

QString pluralCount(qint64 count, const QString &word)
{
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

// Tests its cases in the same order as memberSyncFreshnessLabel; a change to one needs the same
// change in the other.
QString freshnessTooltip(const BandMemberInfo &member, const std::optional<QDateTime> &latestContentChange, const QDateTime &now)
{
    const std::optional<QDateTime> &synced = member.lastSyncedAt();
    if (!synced)
        return member.displayName() + QStringLiteral(" has not completed a sync from any device yet.");
    if (memberIsUpToDate(synced, latestContentChange, now))
        return member.displayName() + QStringLiteral("'s devices have the band's latest content.");
    return member.displayName() + QStringLiteral("'s devices last pulled the band library ") + coarseRelativeTime(*synced, now) +
           QStringLiteral(" ago - changes since then aren't on their devices yet.");
}

QString isoDate(const QDateTime &time)
{
    const QDate date = time.date();
    // Month and day are padded to two digits, so 5 March 2024 becomes "2024-03-05".
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString memberDisambiguator(const BandMemberInfo &member)
{
    if (member.joinedAt())
        return QStringLiteral("Joined ") + isoDate(*member.joinedAt());
    // Shortening starts where it hides at least one character: "abcdef" stays whole, while
    // "abcdefg" becomes "...bcdefg".
    if (member.uid().size() < 7)
        return member.uid();
    return QStringLiteral("...") + member.uid().right(6);
}

QString memberRowTooltip(const BandMemberInfo &member)
{
    QString text = member.displayName() + QStringLiteral(" - ") + roleText(member);
    if (member.joinedAt())
        text += QStringLiteral(", joined ") + isoDate(*member.joinedAt());
    return text;
}

QString activityTimeLabel(const QDateTime &eventTime, const QDateTime &now)
{
    // The conversion does not alter the elapsed seconds; it matters for the weekday and date
    // below, which must be those of the user's own calendar.
    const QDateTime event = eventTime.toLocalTime();
    const qint64 secs = event.secsTo(now.toLocalTime());
    // Also catches events after now, whose difference is negative.
    if (secs < kMinuteSecs)
        return QStringLiteral("just now");
    if (secs < kHourSecs)
        return QString::number(secs / kMinuteSecs) + QStringLiteral("m ago");
    if (secs < kDaySecs)
        return QString::number(secs / kHourSecs) + QStringLiteral("h ago");
    // Goes by elapsed time, not by calendar day: on Wednesday at 01:00 an event from Monday at
    // 23:00 is 26 hours old and reads "yesterday".
    if (secs < 2 * kDaySecs)
        return QStringLiteral("yesterday");
    static const QStringList weekdays{QStringLiteral("Monday"), QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                      QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"),
                                      QStringLiteral("Sunday")};
    // QDate numbers the days from 1 for Monday to 7 for Sunday, hence the minus 1 and a list that
    // must start with Monday.
    if (secs < 7 * kDaySecs)
        return weekdays.at(event.date().dayOfWeek() - 1);
    static const QStringList months{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
                                    QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                                    QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    // The names come from the fixed English list, so the label does not follow the system
    // language. The year is left out, even for older events.
    return months.at(event.date().month() - 1) + QLatin1Char(' ') + QString::number(event.date().day());
}
