#pragma once

#include "db/db_session.h"
#include "db/records/note.h"

#include <QString>

// The notes table as records: every read that returns a Note selects noteColumns() first.
namespace note_rows {

// The twelve record columns in record order.
const QString &noteColumns();
// An unknown visibility name reads as private.
Note noteFromRow(const SqlRow &row);
// The record's values for noteColumns(), in the same order; visibility by name.
SqlArgs noteValues(const Note &note);

} // namespace note_rows
