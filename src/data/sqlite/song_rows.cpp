/*
 * Maps song rows to records, summaries and bound values by walking tables of SongField entries
 * instead of naming each member. Reads go through readRows(), which hands each row to songOf() by
 * way of songFrom() or summaryFrom(). Writes go through storedValuesOf(), which follows the same
 * field list that the column text was built from, and that keeps values and columns aligned.
 * preparedSong() normalizes, derives and validates details as a separate step: insertSong() stores
 * the record as it is given.
 */
#include "data/sqlite/song_rows.h"

#include "chart/chordpro/metadata_edits.h"
#include "common/errors.h"
#include "common/text.h"
#include "data/repository/input_limits.h"
#include "data/sqlite/row_values.h"
#include "records/json_codec.h"
#include "records/song_fields.h"

#include <type_traits>
#include <variant>

namespace song_rows {

namespace {

// One field of the current row, read as its kind.
SongFieldValue readField(RowReader &reader, const SqlRow &row, std::size_t column, SongFieldKind kind, TagsColumn &tags)
{
    // Kinds that share a branch are read alike: textOrEmpty as plain text, and flagOrNull as a
    // plain boolean.
    switch (kind) {
    case SongFieldKind::text:
    case SongFieldKind::textOrEmpty: return reader.text(row, column);
    case SongFieldKind::optionalText: return reader.optionalText(row, column);
    case SongFieldKind::optionalInteger: return reader.optionalInteger(row, column);
    case SongFieldKind::tags: return tags.read(reader.utf8(row, column));
    case SongFieldKind::flag:
    case SongFieldKind::flagOrNull: return reader.boolean(row, column);
    case SongFieldKind::time: return reader.time(row, column);
    case SongFieldKind::optionalTime: return reader.optionalTime(row, column);
    }
    // Reached when the kind matches no case above; the message carries the column index, not a
    // name.
    throw ArgumentError(QStringLiteral("Song field %1 has no kind").arg(column));
}

// A value in its stored form.
SqlValue storedValue(const SongFieldValue &value)
{
    return std::visit(
        [](const auto &held) -> SqlValue {
            using Held = std::decay_t<decltype(held)>;
            // Tags become JSON text and times become whole seconds, where the overload for
            // optionals keeps an empty time empty. Other kinds are bound as they are held.
            if constexpr (std::is_same_v<Held, QStringList>)
                return JsonCodec::encodeTags(held);
            else if constexpr (std::is_same_v<Held, QDateTime> || std::is_same_v<Held, std::optional<QDateTime>>)
                return secondsOf(held);
            else
                return held;
        },
        value);
}

// The record of the row's columns that the fields name (a column's index in the table is the
// field's in songFields()); the others keep their defaults.
template<typename Wanted>
Song songOf(const SongRow::Fields &row, TagsColumn &tags, Wanted wanted)
{
    Song::Fields song;
    const std::vector<SongField> &fields = songFields();
    for (std::size_t column = 0; column < fields.size(); ++column) {
        const SongField &field = fields[column];
        // The index runs over all of songFields(), so a skipped entry must still be counted: if
        // entry 3 has no getter, entry 4 is still read as column 4.
        if (field.get != nullptr && wanted(field))
            field.set(song, readField(row.reader(), row.row(), column, field.kind, tags));
    }
    return Song(std::move(song));
}

// The overload with a shared decoder, for reading many rows; the one-argument songFrom() makes its
// own.
Song songFrom(const SongRow::Fields &row, TagsColumn &tags)
{
    return songOf(row, tags, [](const SongField &) { return true; });
}

SongSummary summaryFrom(const SongRow::Fields &row, TagsColumn &tags)
{
    // This test has to match the filter in summaryColumns(). A field accepted here but not
    // selected there would be looked up in a result that lacks its column.
    return songOf(row, tags, [](const SongField &field) { return field.listed; }).toSummary();
}

// The columns of the fields, in table order.
QString columnsOf(const std::vector<const SongField *> &fields)
{
    QStringList columns;
    for (const SongField *field : fields)
        columns << QLatin1String(field->column);
    return columns.join(QStringLiteral(", "));
}

// Every row of a query, read with one reader and one tags decoder.
template<typename Record>
std::vector<Record> readRows(DbSession &session, const QString &sql, const SqlArgs &args,
                             Record (*read)(const SongRow::Fields &, TagsColumn &))
{
    RowReader reader = SongRow::reader();
    // Lives outside the row callback so that its cache lasts for the whole query; a decoder made
    // per row would never meet a repeated text.
    TagsColumn tags;
    return session.select(sql, args, [&](const SqlRow &row) { return read(SongRow::Fields(reader, row), tags); });
}

SqlArgs storedValuesOf(const Song &song, const std::vector<const SongField *> &fields)
{
    SqlArgs values;
    values.reserve(fields.size());
    // The getter is called without a null test, so the list may hold only fields that have one.
    for (const SongField *field : fields)
        values.push_back(storedValue(field->get(song)));
    return values;
}

} // namespace

const QString &songColumns()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QString columns = columnsOf(songRecordFields());
    return columns;
}

Song songFrom(const SongRow::Fields &row)
{
    TagsColumn tags;
    return songFrom(row, tags);
}

std::vector<Song> songsFromQuery(DbSession &session, const QString &sql, const SqlArgs &args)
{
    // Naming Song explicitly fixes the type of the function pointer, which is what selects the
    // songFrom() overload that takes a decoder.
    return readRows<Song>(session, sql, args, songFrom);
}

SqlArgs songValues(const Song &song)
{
    return storedValuesOf(song, songRecordFields());
}

const std::vector<const SongField *> &savedSongFields()
{
    // Filtering keeps the order of songRecordFields(). savedSongValues() walks this same list, so
    // a statement whose columns are built from it binds each value to its own column.
    static const std::vector<const SongField *> fields = [] {
        std::vector<const SongField *> saved;
        for (const SongField *field : songRecordFields()) {
            if (field->saved)
                saved.push_back(field);
        }
        return saved;
    }();
    return fields;
}

SqlArgs savedSongValues(const Song &song)
{
    return storedValuesOf(song, savedSongFields());
}

const QString &summaryColumns()
{
    static const QString columns = [] {
        std::vector<const SongField *> listed;
        for (const SongField *field : songRecordFields()) {
            // The same flag is the predicate in summaryFrom(); the two must change together.
            if (field->listed)
                listed.push_back(field);
        }
        return columnsOf(listed);
    }();
    return columns;
}

std::vector<SongSummary> summariesFromQuery(DbSession &session, const QString &sql, const SqlArgs &args)
{
    return readRows<SongSummary>(session, sql, args, summaryFrom);
}

std::optional<Song> songById(DbSession &session, const QString &id)
{
    // There is no test on deleted, so a song marked deleted is returned too.
    std::vector<Song> songs = songsFromQuery(session, QStringLiteral("SELECT %1 FROM songs WHERE id = ?").arg(songColumns()), {id});
    return songs.empty() ? std::nullopt : std::optional<Song>(std::move(songs.front()));
}

void insertSong(DbSession &session, const Song &song, bool pendingSync)
{
    SqlArgs values = songValues(song);
    // The flag goes last because pending_sync follows the record columns in the statement. The
    // placeholders are counted from the list after this push, so a new record field needs no
    // change here.
    values.push_back(pendingSync);
    session.write(
        {QStringLiteral("songs")},
        QStringLiteral("INSERT INTO songs (%1, pending_sync) VALUES (%2)").arg(songColumns(), placeholders(qsizetype(values.size()))),
        values);
}

Song preparedSong(const Song &song)
{
    SongDetails details = song.details();
    details.title = normalizeSingleLineText(details.title);
    details.artist = normalizeSingleLineText(details.artist);
    // Only the chart's tempo is asked for: the song's own tempo may be outside int.
    const SongKeyAndTempo derived = deriveSongKeyAndTempo(details.chordproBody, details.songKey, std::nullopt);
    // The current key went into the derivation, so its result is taken as it is. The tempo was
    // passed as empty, so an empty result means the chart gave none and the song's own stays: a
    // chart tempo of 120 replaces 90, no chart tempo leaves 90.
    details.songKey = derived.key;
    if (derived.tempo)
        details.tempo = *derived.tempo;
    // Comes last so that the limits are applied to the normalized texts and the derived key and
    // tempo, which are the values the record will carry.
    validateSongFields(details);
    return song.withDetails(std::move(details));
}

Song newSongRecord(const QString &id, const NewSong &fields, const QDateTime &now, bool chartIsPdf)
{
    // The record and its chart get the same time. Binding drops fractions of a second, so the
    // moment must be a whole second if this record is to equal the one read back later.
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
