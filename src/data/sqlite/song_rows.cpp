#include "data/sqlite/song_rows.h"

#include "chart/chordpro/metadata_edits.h"
#include "common/text.h"
#include "data/repository/input_limits.h"
#include "data/sqlite/row_values.h"
#include "records/json_codec.h"

namespace song_rows {

namespace {

Song songFrom(const SongRow::Fields &row, TagsColumn &tags)
{
    return Song({
        .id = row.text<"id">(),
        .bandId = row.text<"bandId">(),
        .details = {.title = row.text<"title">(),
                    .artist = row.text<"artist">(),
                    .songKey = row.optionalText<"songKey">(),
                    .tempo = row.optionalInteger<"tempo">(),
                    .tags = tags.read(row.utf8<"tagsJson">()),
                    .chordproBody = row.text<"chordproBody">(),
                    .spotifyUrl = row.optionalText<"spotifyUrl">(),
                    .audioUrl = row.optionalText<"audioUrl">(),
                    .youtubeUrl = row.optionalText<"youtubeUrl">()},
        .durationSeconds = row.optionalInteger<"durationSeconds">(),
        .autoscrollSeconds = row.optionalInteger<"autoscrollSeconds">(),
        .chartIsPdf = row.boolean<"chartIsPdf">(),
        .updatedAt = row.time<"updatedAt">(),
        .updatedBy = row.text<"updatedBy">(),
        .chartUpdatedAt = row.optionalTime<"chartUpdatedAt">(),
        .deleted = row.boolean<"deleted">(),
    });
}

SongSummary summaryFrom(const SongRow::Fields &row, TagsColumn &tags)
{
    return SongSummary({
        .id = row.text<"id">(),
        .title = row.text<"title">(),
        .artist = row.text<"artist">(),
        .songKey = row.optionalText<"songKey">(),
        .tempo = row.optionalInteger<"tempo">(),
        .tags = tags.read(row.utf8<"tagsJson">()),
        .durationSeconds = row.optionalInteger<"durationSeconds">(),
        .spotifyUrl = row.optionalText<"spotifyUrl">(),
        .audioUrl = row.optionalText<"audioUrl">(),
        .youtubeUrl = row.optionalText<"youtubeUrl">(),
        .chartIsPdf = row.boolean<"chartIsPdf">(),
        .updatedAt = row.time<"updatedAt">(),
    });
}

// Every row of a query, read with one reader and one tags decoder.
template<typename Record>
std::vector<Record> readRows(DbSession &session, const QString &sql, const SqlArgs &args,
                             Record (*read)(const SongRow::Fields &, TagsColumn &))
{
    RowReader reader = SongRow::reader();
    TagsColumn tags;
    return session.select(sql, args, [&](const SqlRow &row) { return read(SongRow::Fields(reader, row), tags); });
}

} // namespace

const QString &songColumns()
{
    static const QString columns = QStringLiteral(
        "id, band_id, title, artist, song_key, tempo, tags_json, duration_seconds, chordpro_body, spotify_url, "
        "audio_url, youtube_url, autoscroll_seconds, chart_is_pdf, updated_at, updated_by, chart_updated_at, deleted");
    return columns;
}

Song songFrom(const SongRow::Fields &row)
{
    TagsColumn tags;
    return songFrom(row, tags);
}

std::vector<Song> songsFromQuery(DbSession &session, const QString &sql, const SqlArgs &args)
{
    return readRows<Song>(session, sql, args, songFrom);
}

SqlArgs songValues(const Song &song)
{
    return {song.id(), song.bandId(), song.title(), song.artist(), song.songKey(), song.tempo(),
            JsonCodec::encodeTags(song.tags()), song.durationSeconds(), song.chordproBody(), song.spotifyUrl(),
            song.audioUrl(), song.youtubeUrl(), song.autoscrollSeconds(), song.chartIsPdf(),
            secondsOf(song.updatedAt()), song.updatedBy(), secondsOf(song.chartUpdatedAt()), song.deleted()};
}

const QString &summaryColumns()
{
    static const QString columns = QStringLiteral("id, title, artist, song_key, tempo, tags_json, duration_seconds, spotify_url, "
                                                  "audio_url, youtube_url, chart_is_pdf, updated_at");
    return columns;
}

std::vector<SongSummary> summariesFromQuery(DbSession &session, const QString &sql, const SqlArgs &args)
{
    return readRows<SongSummary>(session, sql, args, summaryFrom);
}

std::optional<Song> songById(DbSession &session, const QString &id)
{
    std::vector<Song> songs = songsFromQuery(session, QStringLiteral("SELECT %1 FROM songs WHERE id = ?").arg(songColumns()), {id});
    return songs.empty() ? std::nullopt : std::optional<Song>(std::move(songs.front()));
}

void insertSong(DbSession &session, const Song &song, bool pendingSync)
{
    SqlArgs values = songValues(song);
    values.push_back(pendingSync);
    session.write({QStringLiteral("songs")},
                  QStringLiteral("INSERT INTO songs (%1, pending_sync) VALUES (%2)").arg(songColumns(), placeholders(19)), values);
}

Song preparedSong(const Song &song)
{
    SongDetails details = song.details();
    details.title = normalizeSingleLineText(details.title);
    details.artist = normalizeSingleLineText(details.artist);
    // Only the chart's tempo is asked for: the song's own tempo may be outside int.
    const SongKeyAndTempo derived = deriveSongKeyAndTempo(details.chordproBody, details.songKey, std::nullopt);
    details.songKey = derived.key;
    if (derived.tempo)
        details.tempo = *derived.tempo;
    validateSongFields(details);
    return song.withDetails(std::move(details));
}

Song newSongRecord(const QString &id, const NewSong &fields, const QDateTime &now, bool chartIsPdf)
{
    return preparedSong(Song({
        .id = id,
        .bandId = fields.bandId,
        .details = fields.details,
        .durationSeconds = fields.durationSeconds,
        .autoscrollSeconds = fields.autoscrollSeconds,
        .chartIsPdf = chartIsPdf,
        .updatedAt = now,
        .updatedBy = fields.updatedBy,
        .chartUpdatedAt = now,
        .deleted = false,
    }));
}

} // namespace song_rows
