#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class BandMemberInfo;

// The label rules of the Rodo Dad's member and activity cards. Times compare as instants unless
// a rule says local time; now is taken once by the caller.

// A member is up to date with a sync at most 10 minutes old, when the band has no content, or
// when the last sync is not before the band's latest change; never without a sync.
bool memberIsUpToDate(const std::optional<QDateTime> &lastSyncedAt, const std::optional<QDateTime> &latestContentChange,
                      const QDateTime &now);
// "No sync info yet", "Up to date", or "Last synced " + the coarse relative time + " ago".
QString memberSyncFreshnessLabel(const std::optional<QDateTime> &lastSyncedAt, const std::optional<QDateTime> &latestContentChange,
                                 const QDateTime &now);
// Whole weeks from 7 days, whole days from 24 hours, "moments" under an hour, else whole hours;
// a time after now counts as now.
QString coarseRelativeTime(const QDateTime &time, const QDateTime &now);
// "1 day", "3 days".
QString pluralCount(qint64 count, const QString &word);
QString freshnessTooltip(const BandMemberInfo &member, const std::optional<QDateTime> &latestContentChange, const QDateTime &now);
// Year-month-day of the time's own calendar fields, without a time-zone conversion.
QString isoDate(const QDateTime &time);
// "Joined <date>"; without a join time the uid, shortened to "..." and its last 6 characters
// from 7 characters on.
QString memberDisambiguator(const BandMemberInfo &member);
// "<name> - <role>" and ", joined <date>" when known.
QString memberRowTooltip(const BandMemberInfo &member);
// "just now", "5m ago", "3h ago", "yesterday" under 48 hours, the weekday under 7 days, else
// "Mar 5"; both times read in local time.
QString activityTimeLabel(const QDateTime &eventTime, const QDateTime &now);
