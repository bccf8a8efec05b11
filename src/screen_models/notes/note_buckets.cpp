/*
 * Sorts notes in two passes, first by their own anchor, then against the lines the rows draw.
 * Notes on undrawn lines move to the unanchored list, so each note ends in exactly one bucket. The
 * map is ordered by line, which lets notesIn read a range directly.
 */
#include "screen_models/notes/note_buckets.h"

#include <set>

NoteBuckets::NoteBuckets(const std::vector<ResolvedNote> &notes, const std::vector<RenderRow> &rows)
{
    for (const ResolvedNote &note : notes) {
        if (!note.isLineNote())
            m_songNotes.push_back(note);
        else if (!note.orphan && note.line)
            m_byLine[*note.line].push_back(note);
        else
            m_unanchored.push_back(note);
    }
    if (m_byLine.empty())
        return;
    std::set<int> drawn;
    for (const RenderRow &row : rows) {
        if (const auto *line = std::get_if<LineRow>(&row)) {
            drawn.insert(line->lineIndex);
        } else if (const auto *tab = std::get_if<TabBlockRow>(&row)) {
            // A block with firstLine 5 and 3 lines marks 5, 6 and 7 as drawn.
            for (int i = 0; i < tab->lines.size(); ++i)
                drawn.insert(tab->firstLine + i);
        }
    }
    for (auto it = m_byLine.begin(); it != m_byLine.end();) {
        if (drawn.count(it->first)) {
            ++it;
            continue;
        }
        // Copied before the erase destroys them; erase then returns the next entry, so the loop
        // must not step as well.
        m_unanchored.insert(m_unanchored.end(), it->second.begin(), it->second.end());
        it = m_byLine.erase(it);
    }
}

std::optional<std::vector<ResolvedNote>> NoteBuckets::notesIn(int first, int last) const
{
    std::vector<ResolvedNote> notes;
    for (auto it = m_byLine.lower_bound(first); it != m_byLine.end() && it->first <= last; ++it)
        notes.insert(notes.end(), it->second.begin(), it->second.end());
    if (notes.empty())
        return std::nullopt;
    return notes;
}
