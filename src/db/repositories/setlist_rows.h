#pragma once

#include "db/db_session.h"
#include "db/records/setlist.h"

#include <QString>

// The setlists table as records: every read that returns a Setlist selects setlistColumns() first.
namespace setlist_rows {

// The seven record columns in record order.
const QString &setlistColumns();
Setlist setlistFromRow(const SqlRow &row);
// The record's values for setlistColumns(), in the same order.
SqlArgs setlistValues(const Setlist &setlist);

} // namespace setlist_rows
