#pragma once

#include "common/boot_time.h"

#include <QHash>
#include <QString>
#include <optional>

// This device's own measure of how long rows have been in the trash. Between two starts of
// one boot it counts the time since boot, so a wall clock set back or ahead moves it by
// nothing; between boots it counts the wall clock, never backwards.

// How far the wall clock may drift from the time since boot between two starts and still agree.
inline constexpr qint64 kTrashClockAgreementMs = 10 * 60 * 1000;

struct TrashClockReading {
    qint64 wallMillis = 0;
    qint64 measuredMillis = 0;
    std::optional<BootTime> boot;
};

struct TrashClockStart {
    TrashClockReading reading;
    // False when the wall clock moved otherwise than the time measured since the last start.
    bool clockAgrees = true;
};

// This start's reading, from the last start's (none at the first start, which agrees).
TrashClockStart startTrashClock(const std::optional<TrashClockReading> &previous, qint64 wallMillis,
                                const std::optional<BootTime> &boot);

QString encodeTrashClock(const TrashClockReading &reading);
// Null for a missing or unreadable value.
std::optional<TrashClockReading> decodeTrashClock(const std::optional<QString> &stored);

// Per band: when this device first saw each trashed song and setlist in the trash, and when
// it last looked, all on the measured clock.
struct TrashSightings {
    std::optional<qint64> lookedAtMillis;
    QHash<QString, qint64> songs;
    QHash<QString, qint64> setlists;
};

QString trashSightingsKey(const QString &bandId);
QString encodeTrashSightings(const TrashSightings &sightings);
// Empty for a missing or unreadable value.
TrashSightings decodeTrashSightings(const std::optional<QString> &stored);

// When a row first seen now went into the trash, on the measured clock: its stamp's age on the
// wall clock, but no earlier than the last look (it would have been seen then), and only at a
// start whose clock agrees; else now.
qint64 firstSightingMillis(const TrashClockStart &start, const TrashSightings &sightings, qint64 stampedAtWallMillis);
