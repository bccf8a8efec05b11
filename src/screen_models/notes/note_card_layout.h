#pragma once

#include "screen_models/notes/note_text.h"

#include <QString>
#include <optional>
#include <vector>

// A note card measured for drawing: inner margin 8 left and right, 6 above and below; a band
// note's author line (the group icon, 3 of space and the author) and 2 below it; the body, shown
// up to the cap and scrolled beyond it.
struct NoteCardLayout {
    static constexpr double kMarginXPx = 8;
    static constexpr double kMarginYPx = 6;
    static constexpr double kHeaderGapPx = 2;
    static constexpr double kIconGapPx = 3;

    double width = 0;
    double height = 0;
    double headerHeight = 0; // 0 without an author line
    double bodyTop = 0;
    double bodyViewportHeight = 0;
    double bodyContentHeight = 0;
    bool overflows = false;
    std::vector<NoteBodyLine> bodyLines;

    // `allowance`: the widest the card's placement lets it be; none for up to 220.
    static NoteCardLayout measure(const QString &body, bool isBandNote, const std::optional<QString> &authorLabel,
                                  const NoteTextStyles &styles, std::optional<double> allowance);
};
