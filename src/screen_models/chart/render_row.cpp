/*
 * Sorts rows into the kinds that column packing tells apart.
 */
#include "screen_models/chart/render_row.h"

#include "chart/chordpro/empty_line.h"

ChartRowKind chartRowKindOf(const RenderRow &row)
{
    if (std::holds_alternative<HeaderRow>(row))
        return ChartRowKind::header;
    if (const auto *line = std::get_if<LineRow>(&row)) {
        const Line *model = line->line.get();
        // In a tab section, a tab line has its own row only when it shows no visible characters.
        if (dynamic_cast<const EmptyLine *>(model) || dynamic_cast<const TabLine *>(model))
            return ChartRowKind::spacer;
    }
    return ChartRowKind::line;
}
