#pragma once

#include "data/db/db_session.h"
#include "data/db/row_record.h"
#include "records/setlist.h"

#include <QString>
#include <vector>

// The setlists table as records: every read that returns a Setlist selects setlistColumns() first.
namespace setlist_rows {

// The seven record columns in record order; a read finds them by name.
const QString &setlistColumns();
// Throws DecodeError when a field does not fit its column or an entry does not read.
Setlist setlistFrom(const SetlistRow::Fields &row);
// Every row of a query that selects setlistColumns().
std::vector<Setlist> setlistsFromQuery(DbSession &session, const QString &sql, const SqlArgs &args);
// The record's values for setlistColumns(), in the same order.
SqlArgs setlistValues(const Setlist &setlist);

} // namespace setlist_rows
