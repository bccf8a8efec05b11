#include "db/repositories/song_rows.h"

#include "chordpro/metadata_edits.h"
#include "common/text.h"
#include "db/records/json_codec.h"
#include "db/repositories/row_values.h"
#include "repository/input_limits.h"

namespace song_rows {

namespace {

// Every row of a query, read with one tags decoder.
template<typename Record>
std::vector<Record> readRows(DbSession &session, const QString &sql, const SqlArgs &args, Record (*read)(const SqlRow &, TagsColumn &))
{
    TagsColumn tags;
    return session.select(sql, args, [&tags, read](const SqlRow &row) { return read(row, tags); });
}

} // namespace

const QString &songColumns()
{
    static const QString columns = QStringLiteral(
        "id, band_id, title, artist, song_key, tempo, tags_json, duration_seconds, chordpro_body, spotify_url, "
        "audio_url, youtube_url, autoscroll_seconds, chart_is_pdf, updated_at, updated_by, chart_updated_at, deleted");
    return columns;
}

Song songFromRow(const SqlRow &row)
{
    TagsColumn tags;
    return songFromRow(row, tags);
}

std::vector<Song> songsFromQuery(DbSession &session, const QString &sql, const SqlArgs &args)
{
    return readRows<Song>(session, sql, args, songFromRow);
}

Song songFromRow(const SqlRow &row, TagsColumn &tags)
{
    return Song({
        .id = row.text(0),
        .bandId = row.text(1),
        .title = row.text(2),
        .artist = row.text(3),
        .songKey = optionalTextColumn(row, 4),
        .tempo = optionalIntegerColumn(row, 5),
        .tags = tags.read(row, 6),
        .durationSeconds = optionalIntegerColumn(row, 7),
        .chordproBody = row.text(8),
        .spotifyUrl = optionalTextColumn(row, 9),
        .audioUrl = optionalTextColumn(row, 10),
        .youtubeUrl = optionalTextColumn(row, 11),
        .autoscrollSeconds = optionalIntegerColumn(row, 12),
        .chartIsPdf = booleanColumn(row, 13),
        .updatedAt = timeColumn(row, 14),
        .updatedBy = row.text(15),
        .chartUpdatedAt = optionalTimeColumn(row, 16),
        .deleted = booleanColumn(row, 17),
    });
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
    static const QString columns = QStringLiteral("id, title, artist, song_key, tempo, tags_json, spotify_url, audio_url, "
                                                  "youtube_url, duration_seconds, chart_is_pdf, updated_at");
    return columns;
}

std::vector<SongSummary> summariesFromQuery(DbSession &session, const QString &sql, const SqlArgs &args)
{
    return readRows<SongSummary>(session, sql, args, summaryFromRow);
}

SongSummary summaryFromRow(const SqlRow &row, TagsColumn &tags)
{
    return SongSummary({
        .id = row.text(0),
        .title = row.text(1),
        .artist = row.text(2),
        .songKey = optionalTextColumn(row, 3),
        .tempo = optionalIntegerColumn(row, 4),
        .tags = tags.read(row, 5),
        .durationSeconds = optionalIntegerColumn(row, 9),
        .spotifyUrl = optionalTextColumn(row, 6),
        .audioUrl = optionalTextColumn(row, 7),
        .youtubeUrl = optionalTextColumn(row, 8),
        .chartIsPdf = booleanColumn(row, 10),
        .updatedAt = timeColumn(row, 11),
    });
}

std::optional<Song> songById(DbSession &session, const QString &id)
{
    std::optional<Song> song;
    session.query(QStringLiteral("SELECT %1 FROM songs WHERE id = ?").arg(songColumns()), {id},
                  [&](const SqlRow &row) { song.emplace(songFromRow(row)); });
    return song;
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
    const QString title = normalizeSingleLineText(song.title());
    const QString artist = normalizeSingleLineText(song.artist());
    // Only the chart's tempo is asked for: the song's own tempo may be outside int.
    const SongKeyAndTempo derived = deriveSongKeyAndTempo(song.chordproBody(), song.songKey(), std::nullopt);
    const std::optional<qint64> tempo = derived.tempo ? std::optional<qint64>(*derived.tempo) : song.tempo();
    validateSongFields({.artist = artist, .chordproBody = song.chordproBody(), .tags = song.tags(), .title = title});
    return song.copyWith({.title = title, .artist = artist, .songKey = derived.key, .tempo = tempo});
}

} // namespace song_rows
