#pragma once

#include <QStringView>
#include <vector>

// The styles of the chart field's text.
enum class ChartSpanStyle {
    // Section start and end directives (accent, bold).
    Section,
    // Bracket runs "[...]" (chord accent, bold).
    Chord,
    // Comment directives and section-label lines ("[Chorus]").
    Comment,
    // Every other whole-line directive (muted).
    OtherDirective,
};

struct ChartSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    ChartSpanStyle style = ChartSpanStyle::Chord;

    bool operator==(const ChartSpan &) const = default;
};

// One line of the chart highlighted: its styled spans, in order (text outside them keeps the
// base style), and whether a tab block is open after it.
struct HighlightedChartLine {
    std::vector<ChartSpan> spans;
    bool inTabBlock = false;
};

// One pass over the line (no "\n" in it) given whether a tab block is open before it. A whole-line
// directive takes one style by its canonical name; inside a tab block only its end is styled; a
// section-label line is a comment; elsewhere every "[" with a later "]" is a chord run.
HighlightedChartLine highlightChartLine(QStringView line, bool inTabBlock);
