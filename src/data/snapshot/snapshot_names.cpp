/*
 * Builds snapshot file names from zero-padded date and time parts, independent of the locale.
 */
#include "data/snapshot/snapshot_names.h"

namespace {
QString padded(int value, int width)
{
    // The width is a minimum: 7 at width 3 becomes "007", while a longer number is kept whole.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}
} // namespace

QString formatSnapshotDate(const QDate &date)
{
    return padded(date.year(), 4) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-') + padded(date.day(), 2);
}

QString formatSnapshotTimestamp(const QDateTime &localTime)
{
    const QTime time = localTime.time();
    // Fixed widths keep the digits unambiguous without separators and make the names sort by time.
    return formatSnapshotDate(localTime.date()) + QLatin1Char('-') + padded(time.hour(), 2) + padded(time.minute(), 2) +
           padded(time.second(), 2) + padded(time.msec(), 3);
}

QString backupFileNameFor(const QDate &date)
{
    return QStringLiteral("stagequire-backup-") + formatSnapshotDate(date) + QStringLiteral(".sqlite");
}

QString safetyCopyFileNameFor(const QDateTime &localTime)
{
    return QStringLiteral("stagequire-pre-restore-") + formatSnapshotTimestamp(localTime) + QStringLiteral(".sqlite");
}
