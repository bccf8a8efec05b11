/*
 * Lays out a bass chord diagram as a list of primitives: grid lines and nut first, then one mark
 * or dot for each position of the layout. The dot's colour and size tell the slash bass, root,
 * fifth and other tones apart.
 */
#include "screen_models/chords/bass_diagram_painter.h"

#include "screen_models/chords/fretboard_geometry.h"

#include <algorithm>

namespace {

constexpr int kBassFretRows = 4;
// No base-fret label: the diagram always starts at the nut.
constexpr double kBassRightRoomPx = 4;
constexpr double kToneDotOpacity = 0.45;

} // namespace

// Scales the alpha the colour already has, so a half transparent colour goes from 0.5 to 0.225.
QColor toneDotColor(const QColor &dotColor)
{
    QColor faded = dotColor;
    faded.setAlphaF(dotColor.alphaF() * kToneDotOpacity);
    return faded;
}

BassDiagramPainter::BassDiagramPainter(BassLayout layout, ChordDiagramColors colors)
    : m_layout(std::move(layout)), m_colors(std::move(colors))
{
}

DiagramPrimitives BassDiagramPainter::primitives(QSizeF size) const
{
    const std::vector<int> &tuning = m_layout.tuning();
    const FretboardGeometry grid(size, static_cast<int>(tuning.size()), kBassFretRows, kBassRightRoomPx);
    DiagramPrimitives drawn = grid.gridLines(m_colors.lineColor);
    drawn.push_back(grid.nut(m_colors.lineColor));

    // The smaller of the two spacings sets the radius, so dots keep their proportion when the
    // diagram is stretched one way.
    const double radius = kDotRadiusShare * std::min(grid.stringSpacing(), grid.rowHeight());
    for (const BassFretPosition &position : m_layout.positions()) {
        // An open string gets its mark whatever its role, and has no fret row to place a dot in.
        if (position.fret == 0) {
            drawn.push_back(grid.openMark(position.string, m_colors.markColor));
            continue;
        }
        // Frets count from 1 and rows from 0, so fret 1 sits in row 0.
        const QPointF center(grid.stringX(position.string), grid.rowCenter(position.fret - 1));
        // Reduces the note to a pitch class: an open string of 28 at fret 3 gives 31 % 12 = 7.
        const int sounding = (tuning[static_cast<std::size_t>(position.string)] + position.fret) % 12;
        // Tested before the role, so a slash bass note that is also the root or fifth still gets
        // the slash colour at full size.
        if (m_layout.bassPitchClass() == sounding) {
            drawn.push_back(DiagramDot{center, radius, kSlashBassColor});
            continue;
        }
        switch (position.role) {
        case BassNoteRole::root: drawn.push_back(DiagramDot{center, radius, m_colors.dotColor}); break;
        case BassNoteRole::fifth: drawn.push_back(DiagramDot{center, radius * kFifthDotShare, m_colors.dotColor}); break;
        case BassNoteRole::tone: drawn.push_back(DiagramDot{center, radius * kToneDotShare, toneDotColor(m_colors.dotColor)}); break;
        }
    }
    return drawn;
}
