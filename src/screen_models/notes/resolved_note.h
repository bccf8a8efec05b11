#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "records/note.h"

#include <QString>
#include <optional>
#include <vector>

// A chart note placed on a parsed chart: the line it is drawn at (none for a song note and for
// an orphan, a line note whose anchor matches no line), and whether it is the user's own.
struct ResolvedNote {
    Note note;
    bool isOwn = false;
    std::optional<int> line;
    bool orphan = false;

    bool isBandNote() const { return note.visibility() == NoteVisibility::Band; }
    // A note with anchor text belongs to a line; one without belongs to the whole song.
    bool isLineNote() const { return note.anchorText().has_value(); }
};

// Each note, in the given order, placed on the chart by its anchor (the same occurrence of its
// line's text, near its remembered line when that occurrence is gone). Chords take no part in
// finding a line, so transposing never moves a note. `ownId` is the signed-in uid, or
// "local-user".
std::vector<ResolvedNote> resolveNotesForSong(const std::vector<Note> &notes, const ChordProSong &song, const QString &ownId);
