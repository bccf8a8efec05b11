#pragma once

#include "chart/chordpro/line.h"
#include "chart/chordpro/section_kind.h"
#include "chart/chordpro/tab_line.h"
#include "screen_models/chart/chart_row_kind.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

// The start of a section of any kind but none and tab.
struct HeaderRow {
    int sectionIndex = 0;
    SectionKind kind = SectionKind::verse;
    std::optional<QString> label;
};

// One model line, with its model-line index.
struct LineRow {
    LinePtr line;
    int lineIndex = 0;
};

// A run of tab lines with visible characters inside a tab section; an empty one stands for a tab
// section without any, so its caption still shows. firstLine is the run's first line index (the
// section's first line index for an empty block).
struct TabBlockRow {
    int sectionIndex = 0;
    std::optional<QString> label;
    QList<std::shared_ptr<const TabLine>> lines;
    int firstLine = 0;
};

// One row of the column flow, in chart order.
using RenderRow = std::variant<HeaderRow, LineRow, TabBlockRow>;

// A header is a header; a blank line or a tab line is a spacer; a tab block and every other line is a line.
ChartRowKind chartRowKindOf(const RenderRow &row);
