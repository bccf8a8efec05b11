/*
 * Places notes on a song's lines by comparing their anchor text with the fingerprints of those
 * lines. The fingerprints are computed once per call and shared by all the notes. Every note
 * yields one result, so a failed match is marked as an orphan rather than left out.
 */
#include "screen_models/notes/resolved_note.h"

#include "chart/chordpro/note_anchor.h"

namespace {

// Reads the anchor text without a check, so the caller must pass only notes that have one. The
// remembered line is just a hint, and may be absent.
ResolvedNote resolveLineNote(const Note &note, const QStringList &fingerprints, const QString &ownId)
{
    std::optional<qsizetype> hint;
    if (note.lineAnchor())
        hint = qsizetype(*note.lineAnchor());
    const std::optional<qsizetype> line =
        resolveNoteAnchor(int(note.anchorOccurrence()), *note.anchorText(), fingerprints, hint);
    if (!line)
        return {note, note.memberId() == ownId, std::nullopt, true};
    return {note, note.memberId() == ownId, int(*line), false};
}

} // namespace

std::vector<ResolvedNote> resolveNotesForSong(const std::vector<Note> &notes, const ChordProSong &song, const QString &ownId)
{
    std::vector<ResolvedNote> resolved;
    if (notes.empty())
        return resolved;
    const QStringList fingerprints = songLineFingerprints(song);
    resolved.reserve(notes.size());
    for (const Note &note : notes) {
        if (note.anchorText())
            resolved.push_back(resolveLineNote(note, fingerprints, ownId));
        else
            resolved.push_back({note, note.memberId() == ownId, std::nullopt, false});
    }
    return resolved;
}
