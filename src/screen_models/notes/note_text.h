#pragma once

#include <QFont>
#include <QString>
#include <optional>
#include <vector>

// All note text is sized from the note label size: the chart's lyric size times 0.75, clamped to 12..24.
double noteLabelSizeFor(double lyricSize);
// The author line of a band note: 0.85 of the label size, clamped to 10..18.
double noteHeaderLabelSize(double labelSize);
// The tallest a card's body shows before it scrolls: max(5 × label size, 92).
double noteBodyCap(double labelSize);

// The note styles at a label size: the body at the label size with lines 1.25 of it apart, and
// the author line at the header label size, weight 600; both in the application's text font.
struct NoteTextStyles {
    static constexpr double kBodyLineHeight = 1.25;

    double labelSize = 12;
    QFont body;
    QFont header;

    static NoteTextStyles forLabelSize(double labelSize);
    double bodyLineHeightPx() const { return kBodyLineHeight * labelSize; }
};

inline constexpr double kNoteCardMinWidthPx = 160;
inline constexpr double kNoteCardWidestPx = 220;

// A card's width: what its text wants, within 160..220, but never wider than its placement
// allows; an allowance under 160 makes it exactly that wide.
double noteCardWidth(double naturalWidth, std::optional<double> allowance);

// One line of a wrapped note body, as drawn.
struct NoteBodyLine {
    QString text;
};
// The body's lines at a card's width (its inner margin of 8 each side taken off).
std::vector<NoteBodyLine> noteBodyLines(const QString &text, const NoteTextStyles &styles, double cardWidth);

// The body's height at a card's width, before any cap.
double noteBodyWrappedHeight(const QString &text, const NoteTextStyles &styles, double cardWidth);
// The body is taller than the cap (by more than half a pixel), so the card scrolls it.
bool noteBodyOverflows(const QString &text, const NoteTextStyles &styles, double cardWidth);

// The author line's height: the taller of the header size plus 1 and one line of header text.
double estimateNoteHeaderHeight(const NoteTextStyles &styles);

// A note as the height estimate sees it.
struct NoteEstimateEntry {
    QString body;
    bool isBandNote = false;
};
// The height of a stack of cards at a width, from the texts alone (nothing laid out): per card
// its author line (band notes), 12 of inner margin, its body up to the cap, and 4 below it.
double estimateNoteApparatusHeight(const NoteTextStyles &styles, const std::vector<NoteEstimateEntry> &notes, double width);
