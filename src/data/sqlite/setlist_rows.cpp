/*
 * Maps setlist rows to records and back. Reading goes by field name through SetlistRow::Fields,
 * while writing is positional, with the entries held as one JSON text in both directions.
 */
#include "data/sqlite/setlist_rows.h"

#include "data/sqlite/row_values.h"
#include "records/json_codec.h"

namespace setlist_rows {

const QString &setlistColumns()
{
    // setlistValues() binds by position against this list: entries_json is fourth here and the
    // encoded entries are fourth there, so a change of order must be made in both.
    static const QString columns = QStringLiteral("id, band_id, name, entries_json, updated_at, updated_by, deleted");
    return columns;
}

Setlist setlistFrom(const SetlistRow::Fields &row)
{
    return Setlist({
        .id = row.text<"id">(),
        .bandId = row.text<"bandId">(),
        .name = row.text<"name">(),
        .entries = JsonCodec::decodeEntries(row.text<"entriesJson">()),
        .updatedAt = row.time<"updatedAt">(),
        .updatedBy = row.text<"updatedBy">(),
        .deleted = row.boolean<"deleted">(),
    });
}

std::vector<Setlist> setlistsFromQuery(DbSession &session, const QString &sql, const SqlArgs &args)
{
    RowReader reader = SetlistRow::reader();
    return session.select(sql, args, [&](const SqlRow &row) { return setlistFrom(SetlistRow::Fields(reader, row)); });
}

SqlArgs setlistValues(const Setlist &setlist)
{
    return {setlist.id(), setlist.bandId(), setlist.name(), JsonCodec::encodeEntries(setlist.entries()),
            secondsOf(setlist.updatedAt()), setlist.updatedBy(), setlist.deleted()};
}

} // namespace setlist_rows
