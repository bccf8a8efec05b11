/*
 * Derives the sizes of note cards from one label size and estimates card heights from text alone.
 * noteBodyLines does the wrapping; the wrapped height, the overflow test and the stack estimate
 * all build on its line count. They therefore agree only when given the same styles and card
 * width.
 */
#include "screen_models/notes/note_text.h"

#include "screen_models/chart/chart_text_styles.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>

namespace {

constexpr double kCardMarginXPx = 8;
constexpr double kCardMarginYPx = 6;
constexpr double kCardGapPx = 4;
constexpr double kHeaderGapPx = 2;
constexpr double kOverflowSlackPx = 0.5;

} // namespace

double noteLabelSizeFor(double lyricSize)
{
    return std::clamp(0.75 * lyricSize, 12.0, 24.0);
}

double noteHeaderLabelSize(double labelSize)
{
    return std::clamp(0.85 * labelSize, 10.0, 18.0);
}

double noteBodyCap(double labelSize)
{
    // The floor of 92 holds up to a label size of 18.4: size 12 gives 92 rather than 60, while
    // size 24 gives 120.
    return std::max(5 * labelSize, 92.0);
}

double noteCardWidth(double naturalWidth, std::optional<double> allowance)
{
    const double widest = std::min(allowance.value_or(kNoteCardWidestPx), kNoteCardWidestPx);
    // Handled apart because std::clamp needs its lower bound not to exceed the upper. An allowance
    // of 120 gives 120 and a negative one 0; with an allowance of 200, a natural width of 250
    // gives 200.
    if (widest < kNoteCardMinWidthPx)
        return std::max(widest, 0.0);
    return std::clamp(naturalWidth, kNoteCardMinWidthPx, widest);
}

NoteTextStyles NoteTextStyles::forLabelSize(double labelSize)
{
    NoteTextStyles styles;
    styles.labelSize = labelSize;
    styles.body = chartFont({}, labelSize);
    styles.header = chartFont({}, noteHeaderLabelSize(labelSize), QFont::DemiBold);
    return styles;
}

std::vector<NoteBodyLine> noteBodyLines(const QString &text, const NoteTextStyles &styles, double cardWidth)
{
    // A layout breaks lines only at line separators: each line break ("\r\n", "\n" or "\r") becomes one.
    QString paragraph = text;
    // The pair must go first; replacing a lone "\r" earlier would turn one "\r\n" into two line
    // breaks.
    paragraph.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    paragraph.replace(u'\r', u'\n');
    paragraph.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(paragraph, styles.body);
    QTextOption option;
    // A word too long for the card is broken inside rather than running past the margin.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<NoteBodyLine> lines;
    const double width = std::max(cardWidth - 2 * kCardMarginXPx, 0.0);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Line positions refer to the text given to the layout, so the piece is cut from
        // paragraph, not from text, whose "\r\n" pairs would shift the offsets.
        QString piece = paragraph.mid(line.textStart(), line.textLength());
        if (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        lines.push_back({piece});
    }
    layout.endLayout();
    return lines;
}

double noteBodyWrappedHeight(const QString &text, const NoteTextStyles &styles, double cardWidth)
{
    // An empty body still takes the height of one line.
    return double(std::max<std::size_t>(noteBodyLines(text, styles, cardWidth).size(), 1)) * styles.bodyLineHeightPx();
}

bool noteBodyOverflows(const QString &text, const NoteTextStyles &styles, double cardWidth)
{
    // At label size 24 four lines are 4 × 30 = 120, exactly the cap, and the slack keeps rounding
    // from making them scroll. At size 15 five lines are 93.75 against a cap of 92, so they
    // overflow.
    return noteBodyWrappedHeight(text, styles, cardWidth) > noteBodyCap(styles.labelSize) + kOverflowSlackPx;
}

double estimateNoteHeaderHeight(const NoteTextStyles &styles)
{
    return std::max(noteHeaderLabelSize(styles.labelSize) + 1, QFontMetricsF(styles.header).height());
}

double estimateNoteApparatusHeight(const NoteTextStyles &styles, const std::vector<NoteEstimateEntry> &notes, double width)
{
    const double cap = noteBodyCap(styles.labelSize);
    double height = 0;
    for (const NoteEstimateEntry &note : notes) {
        const double header = note.isBandNote ? estimateNoteHeaderHeight(styles) + kHeaderGapPx : 0;
        // A one-line note without an author line at label size 12 adds 12 + 15 + 4 = 31. The gap
        // is added after the last card too.
        height += header + 2 * kCardMarginYPx + std::min(noteBodyWrappedHeight(note.body, styles, width), cap) + kCardGapPx;
    }
    return height;
}
