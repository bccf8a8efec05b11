#pragma once

#include "common/json.h"

#include <QDateTime>
#include <optional>

class Clock;

// The clock of every stored time: UTC, truncated to the whole second.
QDateTime wholeSecondNow(const Clock &clock);

// A time as field maps carry it: UTC milliseconds since the epoch.
qint64 timeToFieldMillis(const QDateTime &time);

// A time field of a field map; missing or null gives no time. A value that is no number, or no
// representable time, throws DecodeError.
std::optional<QDateTime> fieldTime(const Json &fields, const char *key);

// "updatedAt" of a field map; missing or null gives the epoch. A value that is no
// number, or no representable time, throws DecodeError.
QDateTime fieldsUpdatedAt(const Json &fields);

// "chartUpdatedAt" of a song field map; missing or null gives no time.
std::optional<QDateTime> fieldsAttributionAt(const Json &fields);
