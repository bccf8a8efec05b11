/*
 * Turns the millisecond numbers of field maps into UTC times and back. The two named readers go
 * through fieldTime, so they share its treatment of missing, null and bad values.
 */
#include "records/field_times.h"

#include "common/clock.h"
#include "records/decode_error.h"
#include "records/json_fields.h"

std::optional<QDateTime> fieldTime(const Json &fields, const char *key)
{
    const auto it = fields.find(key);
    if (it == fields.end() || it->is_null())
        return std::nullopt;
    // A fractional number is accepted and cut toward zero: 1500.9 reads as 1500 ms.
    const std::optional<qint64> millis = jsonTruncatedNumber(*it);
    if (!millis)
        throw DecodeError(QStringLiteral("Field %1 is no time").arg(QLatin1String(key)));
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(*millis, Qt::UTC);
    if (!time.isValid())
        throw DecodeError(QStringLiteral("Field %1 is out of the range of times").arg(QLatin1String(key)));
    return time;
}

QDateTime wholeSecondNow(const Clock &clock)
{
    return timeFromSeconds(clock.nowUtcSeconds());
}

qint64 timeToFieldMillis(const QDateTime &time)
{
    return time.toMSecsSinceEpoch();
}

QDateTime fieldsUpdatedAt(const Json &fields)
{
    // Only an absent or null time falls back to the epoch; the exception for a bad value passes
    // through.
    return fieldTime(fields, "updatedAt").value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

std::optional<QDateTime> fieldsAttributionAt(const Json &fields)
{
    return fieldTime(fields, "chartUpdatedAt");
}
