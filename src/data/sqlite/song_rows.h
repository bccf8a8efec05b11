#pragma once

#include "data/db/db_session.h"
#include "data/db/row_record.h"
#include "data/repository/song_repository.h"
#include "records/song.h"
#include "records/song_fields.h"
#include "records/song_summary.h"

#include <QString>
#include <optional>
#include <vector>

// The songs table as records: every read that returns a Song selects songColumns() first.
namespace song_rows {

// The record's columns (songRecordFields) in table order; a read finds them by name.
const QString &songColumns();
// Throws DecodeError when a field does not fit its column or the tags are no list of texts.
Song songFrom(const SongRow::Fields &row);
// Every row of a query that selects songColumns().
std::vector<Song> songsFromQuery(DbSession &session, const QString &sql, const SqlArgs &args);
// The record's values for songColumns(), in the same order.
SqlArgs songValues(const Song &song);

// The fields a save writes (SongField::saved), in table order, and the record's values for them.
const std::vector<const SongField *> &savedSongFields();
SqlArgs savedSongValues(const Song &song);

// The columns of a list row (SongField::listed); the chart is never read.
const QString &summaryColumns();
// Every row of a query that selects summaryColumns().
std::vector<SongSummary> summariesFromQuery(DbSession &session, const QString &sql, const SqlArgs &args);

std::optional<Song> songById(DbSession &session, const QString &id);

// Inserts every record column plus the pending flag; an existing id fails the statement.
void insertSong(DbSession &session, const Song &song, bool pendingSync);

// The record with its title and artist made single-line and its key and tempo taken from
// the chart's directives where it has them; throws InputLimitException over a limit.
Song preparedSong(const Song &song);

// A new song's record from its fields under the id, stamped now, and prepared as above.
Song newSongRecord(const QString &id, const NewSong &fields, const QDateTime &now, bool chartIsPdf);

} // namespace song_rows
