#include "db/repositories/note_rows.h"

#include "db/repositories/row_values.h"

namespace note_rows {

const QString &noteColumns()
{
    static const QString columns = QStringLiteral("id, band_id, song_id, member_id, visibility, line_anchor, anchor_text, "
                                                  "anchor_occurrence, body, updated_at, updated_by, deleted");
    return columns;
}

Note noteFromRow(const SqlRow &row)
{
    return Note({
        .id = row.text(0),
        .bandId = row.text(1),
        .songId = row.text(2),
        .memberId = row.text(3),
        .visibility = noteVisibilityFromName(row.text(4)).value_or(NoteVisibility::Private),
        .lineAnchor = optionalIntegerColumn(row, 5),
        .anchorText = optionalTextColumn(row, 6),
        .anchorOccurrence = row.integer(7),
        .body = row.text(8),
        .updatedAt = timeColumn(row, 9),
        .updatedBy = row.text(10),
        .deleted = booleanColumn(row, 11),
    });
}

SqlArgs noteValues(const Note &note)
{
    return {note.id(), note.bandId(), note.songId(), note.memberId(), noteVisibilityName(note.visibility()),
            note.lineAnchor(), note.anchorText(), note.anchorOccurrence(), note.body(), secondsOf(note.updatedAt()),
            note.updatedBy(), note.deleted()};
}

} // namespace note_rows
