/*
 * Builds setlist entries and song summaries in one line each, so that a test spells out just the
 * values it is about. Entries refer to songs by id, and the map made here is what resolves those
 * ids.
 */
#pragma once

#include "records/setlist_entry.h"
#include "records/song_summary.h"

#include <map>
#include <optional>

// Small builders for setlist entries and song summaries.
inline SongSummary summary(const QString &id, const QString &title, std::optional<qint64> duration,
                           std::optional<QString> key = std::nullopt, std::optional<qint64> tempo = std::nullopt)
{
    SongSummary::Fields fields;
    fields.id = id;
    fields.title = title;
    fields.durationSeconds = duration;
    fields.songKey = key;
    fields.tempo = tempo;
    return SongSummary(fields);
}

inline SetlistEntry songEntry(const QString &songId, qint64 order, std::optional<QString> key = std::nullopt,
                              std::optional<qint64> tempo = std::nullopt)
{
    // The fields are filled by position; the last one, the capo override, is left unset.
    return SetlistEntry(SetlistEntry::Fields{songId, order, key, tempo, std::nullopt});
}

inline std::map<QString, SongSummary> byId(std::initializer_list<SongSummary> songs)
{
    std::map<QString, SongSummary> map;
    // emplace keeps the first song when two share an id.
    for (const SongSummary &song : songs)
        map.emplace(song.id(), song);
    return map;
}
