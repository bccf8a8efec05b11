#pragma once

#include "data/db/db_session.h"
#include "data/db/row_record.h"
#include "records/note.h"

#include <QString>
#include <vector>

// The notes table as records: every read that returns a Note selects noteColumns() first.
namespace note_rows {

// The twelve record columns in record order; a read finds them by name.
const QString &noteColumns();
// Throws DecodeError when a field does not fit its column (a visibility of no known name).
Note noteFrom(const NoteRow::Fields &row);
// Every row of a query that selects noteColumns().
std::vector<Note> notesFromQuery(DbSession &session, const QString &sql, const SqlArgs &args);
// The record's values for noteColumns(), in the same order; visibility by name.
SqlArgs noteValues(const Note &note);

} // namespace note_rows
