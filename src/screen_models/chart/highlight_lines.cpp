/*
 * Tells whether a row touches the highlighted range by comparing model-line indices.
 */
#include "screen_models/chart/highlight_lines.h"

bool isRowHighlighted(const RenderRow &row, const std::optional<HighlightLines> &highlight)
{
    if (!highlight)
        return false;
    if (const auto *line = std::get_if<LineRow>(&row))
        return line->lineIndex >= highlight->first && line->lineIndex <= highlight->last;
    if (const auto *tab = std::get_if<TabBlockRow>(&row)) {
        const int last = tab->firstLine + int(tab->lines.size()) - 1;
        return !tab->lines.isEmpty() && tab->firstLine <= highlight->last && last >= highlight->first;
    }
    return false;
}
