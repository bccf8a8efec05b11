#pragma once

#include "chart/chordpro/comment_style.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

// A line of chart text is this many times the font size high.
inline constexpr double kChartSheetLineHeight = 1.16;

// A lyric line with the chord line printed above it (none when no chord is shown).
struct ChartSheetPair {
    std::optional<QString> chords;
    QString lyrics;
};

// A section label, upper case.
struct ChartSheetLabel {
    QString text;
};

struct ChartSheetComment {
    QString text;
    CommentStyle style = CommentStyle::plain;
};

// One tab line, spaces kept.
struct ChartSheetTab {
    QString text;
};

// A small gap for an empty chart line.
struct ChartSheetBlank {};

using ChartSheetItem = std::variant<ChartSheetPair, ChartSheetLabel, ChartSheetComment, ChartSheetTab, ChartSheetBlank>;
using ChartSheetItems = std::vector<ChartSheetItem>;

// The item's height in points at font size s.
double chartSheetItemHeight(const ChartSheetItem &item, double s);
double chartSheetItemsHeight(const ChartSheetItems &items, double s);
// Whether a page may end right after the item: not after a label or a blank.
bool chartSheetItemCanEndPage(const ChartSheetItem &item);
