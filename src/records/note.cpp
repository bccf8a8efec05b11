/*
 * Builds a changed copy of a note from its present fields.
 */
#include "records/note.h"

Note Note::copyWith(const NoteChanges &changes) const
{
    Fields next = m;
    next.visibility = changedOr(changes.visibility, m.visibility);
    // The two nullable anchor fields use applyTo, where std::nullopt clears; for the changedOr
    // fields an empty optional keeps the value.
    next.lineAnchor = changes.lineAnchor.applyTo(m.lineAnchor);
    next.anchorText = changes.anchorText.applyTo(m.anchorText);
    next.anchorOccurrence = changedOr(changes.anchorOccurrence, m.anchorOccurrence);
    next.body = changedOr(changes.body, m.body);
    next.updatedAt = changedOr(changes.updatedAt, m.updatedAt);
    next.updatedBy = changedOr(changes.updatedBy, m.updatedBy);
    return Note(std::move(next));
}
