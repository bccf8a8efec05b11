/*
 * Builds the songs, set entries and play contexts that the stage's tests share. Everything a test
 * does not name gets a fixed value, so two songs built alike are equal and a test shows just what
 * matters to it.
 */
#pragma once

#include "records/setlist_entry.h"
#include "records/song.h"
#include "screen_models/setlist/setlist_play_context.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Songs, entries and sets for the stage's tests.
inline Song stageSong(const QString &id, const QString &chart, std::optional<QString> key = std::nullopt,
                      std::optional<qint64> tempo = std::nullopt, const QString &title = QString())
{
    // The time is fixed so that results do not depend on when the test runs. An empty title
    // becomes "Song " and the id.
    return Song({.id = id,
                 .bandId = QStringLiteral("band"),
                 .details = {.title = title.isEmpty() ? QStringLiteral("Song ") + id : title,
                             .artist = QStringLiteral("Artist"),
                             .songKey = std::move(key),
                             .tempo = tempo,
                             .chordproBody = chart},
                 .updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC),
                 .updatedBy = QStringLiteral("u")});
}

inline SetlistEntry stageEntry(const QString &songId, std::optional<QString> key = std::nullopt, std::optional<qint64> capo = std::nullopt,
                               std::optional<qint64> tempo = std::nullopt)
{
    return SetlistEntry({.songId = songId, .order = 0, .keyOverride = std::move(key), .tempoOverride = tempo, .capoOverride = capo});
}

// A set of these entries at `index`, with a break label after each entry where given.
inline SetlistPlayContext stageSet(std::vector<SetlistPlayEntry> entries, int index, std::vector<std::optional<QString>> breaks = {})
{
    // Makes the breaks as many as the entries, filling up with none. The size must be read before
    // the entries are moved away below.
    breaks.resize(entries.size());
    // The callback finishes without doing anything, so changed entries are not stored anywhere.
    return SetlistPlayContext(std::move(entries), index, std::move(breaks), [](int, SetlistEntry) -> Task<> { co_return; });
}
