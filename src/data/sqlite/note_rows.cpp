/*
 * Converts between rows of the notes table and Note objects. Reading goes by field name through
 * NoteRow, while writing yields a plain list of values whose meaning rests on position alone.
 */
#include "data/sqlite/note_rows.h"

#include "data/sqlite/row_values.h"

namespace note_rows {

// The order matches noteValues: twelve columns here, twelve values there. A column added or moved
// in one has to change in the other, or values land in the wrong columns.
const QString &noteColumns()
{
    static const QString columns = QStringLiteral("id, band_id, song_id, member_id, visibility, line_anchor, anchor_text, "
                                                  "anchor_occurrence, body, updated_at, updated_by, deleted");
    return columns;
}

Note noteFrom(const NoteRow::Fields &row)
{
    return Note({
        .id = row.text<"id">(),
        .bandId = row.text<"bandId">(),
        .songId = row.text<"songId">(),
        .memberId = row.text<"memberId">(),
        // The reader has checked the name against the enumeration.
        .visibility = *noteVisibilityFromName(row.text<"visibility">()),
        .lineAnchor = row.optionalInteger<"lineAnchor">(),
        .anchorText = row.optionalText<"anchorText">(),
        .anchorOccurrence = row.integer<"anchorOccurrence">(),
        .body = row.text<"body">(),
        .updatedAt = row.time<"updatedAt">(),
        .updatedBy = row.text<"updatedBy">(),
        .deleted = row.boolean<"deleted">(),
    });
}

std::vector<Note> notesFromQuery(DbSession &session, const QString &sql, const SqlArgs &args)
{
    // One reader serves all rows of the query; each row only gets a light Fields view over it.
    RowReader reader = NoteRow::reader();
    return session.select(sql, args, [&](const SqlRow &row) { return noteFrom(NoteRow::Fields(reader, row)); });
}

SqlArgs noteValues(const Note &note)
{
    // Visibility goes in as its name and the time through secondsOf, the forms that noteFrom reads
    // back.
    return {note.id(), note.bandId(), note.songId(), note.memberId(), noteVisibilityName(note.visibility()),
            note.lineAnchor(), note.anchorText(), note.anchorOccurrence(), note.body(), secondsOf(note.updatedAt()),
            note.updatedBy(), note.deleted()};
}

} // namespace note_rows
