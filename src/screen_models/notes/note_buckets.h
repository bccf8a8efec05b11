#pragma once

#include "screen_models/chart/render_row.h"
#include "screen_models/notes/resolved_note.h"

#include <map>
#include <optional>
#include <vector>

// A build's notes sorted for drawing: the song notes, the notes of each drawn line, and the
// unanchored ones (orphans, and notes whose line is not drawn: a hidden comment, a trimmed blank
// line), which the chart lists apart instead of dropping them.
class NoteBuckets {
public:
    NoteBuckets(const std::vector<ResolvedNote> &notes, const std::vector<RenderRow> &rows);

    const std::vector<ResolvedNote> &songNotes() const { return m_songNotes; }
    const std::vector<ResolvedNote> &unanchoredNotes() const { return m_unanchored; }
    // The notes of lines first..last, in line order; none when no line of the range has one.
    std::optional<std::vector<ResolvedNote>> notesIn(int first, int last) const;

private:
    std::vector<ResolvedNote> m_songNotes;
    std::vector<ResolvedNote> m_unanchored;
    std::map<int, std::vector<ResolvedNote>> m_byLine;
};
