/*
 * Builds the placeholder tile: a frame, then its text on one line or one word per line. The choice
 * is made by measuring the text against the box, so the same painter can give different layouts at
 * different sizes.
 */
#include "screen_models/chords/no_diagram_painter.h"

#include "screen_models/chords/diagram_painting.h"

#include <QStringList>

namespace {

constexpr double kNoDiagramBorderPx = 1;
constexpr double kNoDiagramCornerPx = 4;
constexpr double kNoDiagramPixelSize = 13;
const QString kNoDiagramText = QStringLiteral("no diagram");

} // namespace

NoDiagramPainter::NoDiagramPainter(QColor borderColor, QColor textColor)
    : m_borderColor(std::move(borderColor)), m_textColor(std::move(textColor))
{
}

NoDiagramPainter NoDiagramPainter::forInstrument(ChordDiagramInstrument instrument, const ChordDiagramColors &colors)
{
    // The piano ignores the colours passed in, as its diagram has a palette of its own.
    if (instrument == ChordDiagramInstrument::piano) {
        const PianoDiagramColors piano;
        return {piano.whiteKeyBorder, piano.blackKey};
    }
    return {colors.lineColor, colors.markColor};
}

DiagramPrimitives NoDiagramPainter::primitives(QSizeF size) const
{
    // The frame is stroked inside the box, as a border is.
    const double inset = kNoDiagramBorderPx / 2;
    // The stroke runs along the middle of the border, so the corner radius is reduced by the inset
    // as well: 4 at the outer edge is 3.5 here.
    DiagramPrimitives drawn{DiagramRect{QRectF(inset, inset, size.width() - kNoDiagramBorderPx, size.height() - kNoDiagramBorderPx),
                                        kNoDiagramCornerPx - inset, kNoDiagramCornerPx - inset, std::nullopt, m_borderColor,
                                        kNoDiagramBorderPx}};

    // In a box too narrow for one line (a ukulele tile) each word takes a line of its own.
    const DiagramText line{
        kNoDiagramText, QPointF(size.width() / 2, size.height() / 2), TextAnchor::centerMiddle, kNoDiagramPixelSize, 400, 0, m_textColor,
        std::nullopt};
    const QRectF oneLine = diagramTextBox(line);
    // The text may fill the width between the two borders but not cover them.
    if (oneLine.width() <= size.width() - 2 * kNoDiagramBorderPx) {
        drawn.push_back(line);
        return drawn;
    }
    const QStringList words = kNoDiagramText.split(QLatin1Char(' '));
    // Centres the block of lines. Two words of line height 16 in a box 80 high start at 24, with
    // their middles at 32 and 48.
    const double top = size.height() / 2 - words.size() * oneLine.height() / 2;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Each word starts as a copy of the full line, keeping its font, colour and horizontal
        // centre; only the text and height change.
        DiagramText word = line;
        word.text = words[i];
        word.anchor.setY(top + (i + 0.5) * oneLine.height());
        drawn.push_back(word);
    }
    return drawn;
}
