#pragma once

#include "screen_models/chart/render_row.h"

#include <optional>

// An inclusive range of model-line indices drawn highlighted (a host's preview of a section's extent).
struct HighlightLines {
    int first = 0;
    int last = 0;

    bool operator==(const HighlightLines &) const = default;
};

// A line row is highlighted when the range holds its line; a tab block with lines when the range
// overlaps any of them, so the whole block lights up; a header never.
bool isRowHighlighted(const RenderRow &row, const std::optional<HighlightLines> &highlight);
