/*
 * Measures a card in dependent steps: the natural width of body and author line, the card width
 * from it, the body lines at that width, then the heights from the top down.
 */
#include "screen_models/notes/note_card_layout.h"

#include <QFontMetricsF>
#include <algorithm>

NoteCardLayout NoteCardLayout::measure(const QString &body, bool isBandNote, const std::optional<QString> &authorLabel,
                                       const NoteTextStyles &styles, std::optional<double> allowance)
{
    NoteCardLayout card;
    double natural = 0;
    const QFontMetricsF bodyMetrics(styles.body);
    for (const QString &line : body.split(u'\n'))
        natural = std::max(natural, bodyMetrics.horizontalAdvance(line));
    if (isBandNote) {
        double header = noteHeaderLabelSize(styles.labelSize) + 1;
        if (authorLabel)
            header += kIconGapPx + QFontMetricsF(styles.header).horizontalAdvance(*authorLabel);
        natural = std::max(natural, header);
        card.headerHeight = estimateNoteHeaderHeight(styles);
    }
    card.width = noteCardWidth(natural + 2 * kMarginXPx, allowance);
    card.bodyLines = noteBodyLines(body, styles, card.width);
    // A body without lines still takes the height of one.
    card.bodyContentHeight = double(std::max<std::size_t>(card.bodyLines.size(), 1)) * styles.bodyLineHeightPx();
    card.bodyViewportHeight = std::min(card.bodyContentHeight, noteBodyCap(styles.labelSize));
    // Tested at the widest width the card may take, not at card.width; a larger allowance is cut
    // to kNoteCardWidestPx.
    card.overflows = noteBodyOverflows(body, styles, std::min(allowance.value_or(kNoteCardWidestPx), kNoteCardWidestPx));
    // With a header 14 high the body starts at 6 + 14 + 2 = 22, without one at 6.
    card.bodyTop = kMarginYPx + (isBandNote ? card.headerHeight + kHeaderGapPx : 0);
    card.height = card.bodyTop + card.bodyViewportHeight + kMarginYPx;
    return card;
}
