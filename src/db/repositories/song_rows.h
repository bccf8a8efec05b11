#pragma once

#include "db/db_session.h"
#include "db/song.h"
#include "db/song_summary.h"

#include <QString>
#include <optional>

// The songs table as records: every read that returns a Song selects songColumns() first.
namespace song_rows {

// The eighteen record columns in record order.
const QString &songColumns();
Song songFromRow(const SqlRow &row);
// The record's values for songColumns(), in the same order.
SqlArgs songValues(const Song &song);

// The twelve columns of a list row; the chart is never read.
const QString &summaryColumns();
SongSummary summaryFromRow(const SqlRow &row);

std::optional<Song> songById(DbSession &session, const QString &id);

// Inserts every record column plus the pending flag; an existing id fails the statement.
void insertSong(DbSession &session, const Song &song, bool pendingSync);

// The record with its title and artist made single-line and its key and tempo taken from
// the chart's directives where it has them; throws InputLimitException over a limit.
Song preparedSong(const Song &song);

} // namespace song_rows
