/*
 * Expresses the elapsed time in the largest unit that fits, rounded down, and falls back to the
 * calendar date for old or future times.
 */
#include "backup/relative_time.h"

QString formatRelativeTime(const QDateTime &time, const QDateTime &now)
{
    const qint64 millis = time.msecsTo(now);
    if (millis >= 0) {
        const qint64 seconds = millis / 1000;
        if (seconds < 60)
            return QStringLiteral("just now");
        // Integer division drops the remainder: 3,599 seconds give "59m ago" and 3,600 give "1h
        // ago".
        if (seconds < 3600)
            return QStringLiteral("%1m ago").arg(seconds / 60);
        if (seconds < 86400)
            return QStringLiteral("%1h ago").arg(seconds / 3600);
        if (seconds < 30 * 86400)
            return QStringLiteral("%1d ago").arg(seconds / 86400);
    }
    const QDate date = time.date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}
