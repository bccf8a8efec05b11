#include "db/repositories/setlist_rows.h"

#include "db/records/json_codec.h"
#include "db/repositories/row_values.h"

namespace setlist_rows {

const QString &setlistColumns()
{
    static const QString columns = QStringLiteral("id, band_id, name, entries_json, updated_at, updated_by, deleted");
    return columns;
}

Setlist setlistFromRow(const SqlRow &row)
{
    return Setlist({
        .id = row.text(0),
        .bandId = row.text(1),
        .name = row.text(2),
        .entries = JsonCodec::decodeEntries(row.text(3)),
        .updatedAt = timeColumn(row, 4),
        .updatedBy = row.text(5),
        .deleted = booleanColumn(row, 6),
    });
}

SqlArgs setlistValues(const Setlist &setlist)
{
    return {setlist.id(), setlist.bandId(), setlist.name(), JsonCodec::encodeEntries(setlist.entries()),
            secondsOf(setlist.updatedAt()), setlist.updatedBy(), setlist.deleted()};
}

} // namespace setlist_rows
