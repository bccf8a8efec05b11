/*
 * Builds songs and set entries whose band, author and time are fixed, so equal arguments give
 * equal field values. An id of "7" gives the title "Song 7".
 */
#pragma once

#include "records/setlist_entry.h"
#include "records/song.h"

#include <QDateTime>
#include <QString>

// Small songs and entries for the setlist pages' tests.
inline Song testSong(const QString &id, std::optional<QString> key = std::nullopt, std::optional<qint64> tempo = std::nullopt,
                     const QString &chart = QString())
{
    return Song({.id = id,
                 .bandId = QStringLiteral("band"),
                 .details = {.title = QStringLiteral("Song ") + id, .songKey = std::move(key), .tempo = tempo, .chordproBody = chart},
                 .updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                 .updatedBy = QStringLiteral("u")});
}

// Calls that leave out the order share 0; pass distinct values where the sequence matters.
inline SetlistEntry songEntry(const QString &songId, qint64 order = 0)
{
    return SetlistEntry({.songId = songId, .order = order});
}

inline SetlistEntry breakAt(const QString &label, qint64 order = 0)
{
    return SetlistEntry::breakEntry(label, order);
}
