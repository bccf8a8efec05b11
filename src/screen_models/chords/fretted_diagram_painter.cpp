/*
 * Turns a guitar or ukulele shape into a list of drawing primitives. Both factories reduce their
 * shape to the same five values, so primitives() has no case per instrument: the length of the
 * fret list is the number of strings. The list runs from the grid through the nut or label and the
 * barres to the marks of the single strings.
 */
#include "screen_models/chords/fretted_diagram_painter.h"

#include "screen_models/chords/fretboard_geometry.h"

#include <algorithm>

namespace {

// Room at the right for the base-fret label ("5fr"), which starts 4 right of the last string.
constexpr double kLabelRoomPx = 19;
constexpr double kLabelGapPx = 4;
constexpr double kLabelPixelSize = 11;
constexpr int kLabelWeight = 600;

} // namespace

FrettedDiagramPainter::FrettedDiagramPainter(std::vector<std::optional<int>> frets, int baseFret, int fretRows,
                                             std::vector<FretBarre> barres, ChordDiagramColors colors)
    : m_frets(std::move(frets)), m_baseFret(baseFret), m_fretRows(fretRows), m_barres(std::move(barres)), m_colors(std::move(colors))
{
}

FrettedDiagramPainter FrettedDiagramPainter::guitar(const GuitarShape &shape, const ChordDiagramColors &colors)
{
    return {{shape.frets().begin(), shape.frets().end()}, shape.baseFret(), shape.fretRows(), shape.barres(), colors};
}

FrettedDiagramPainter FrettedDiagramPainter::ukulele(const UkuleleShape &shape, const ChordDiagramColors &colors)
{
    // The ukulele shape has no row count of its own; the guitar's rule counts the same frets.
    GuitarFrets counted{};
    // Only the leading entries are filled; the rest keep their value-initialised state. The copy
    // relies on the guitar array being at least as long as the ukulele's.
    std::copy(shape.frets().begin(), shape.frets().end(), counted.begin());
    const int fretRows = GuitarShape(counted, shape.baseFret()).fretRows();
    return {{shape.frets().begin(), shape.frets().end()}, shape.baseFret(), fretRows, {}, colors};
}

DiagramPrimitives FrettedDiagramPainter::primitives(QSizeF size) const
{
    const FretboardGeometry grid(size, static_cast<int>(m_frets.size()), m_fretRows, kLabelRoomPx);
    DiagramPrimitives drawn = grid.gridLines(m_colors.lineColor);
    if (m_baseFret == 1) {
        drawn.push_back(grid.nut(m_colors.lineColor));
    } else {
        // The label stands level with row 0 because it names that row's fret: base fret 5 reads
        // "5fr".
        drawn.push_back(DiagramText{QString::number(m_baseFret) + QStringLiteral("fr"),
                                    QPointF(grid.right() + kLabelGapPx, grid.rowCenter(0)), TextAnchor::leftMiddle, kLabelPixelSize,
                                    kLabelWeight, 0, m_colors.markColor, std::nullopt});
    }

    // Spacing 10 and row height 12 give a radius of 3.2, so dots on neighbouring strings or rows
    // stay apart.
    const double radius = kDotRadiusShare * std::min(grid.stringSpacing(), grid.rowHeight());
    const int strings = static_cast<int>(m_frets.size());
    // Barres number strings from 1 at the right, the grid from 0 at the left: of six strings, 6
    // becomes index 0 and 1 becomes index 5. firstString must therefore not be the smaller number,
    // or the width turns negative.
    for (const FretBarre &barre : m_barres) {
        const double center = grid.rowCenter(barre.fret - m_baseFret);
        const double left = grid.stringX(strings - barre.firstString) - radius;
        const double right = grid.stringX(strings - barre.lastString) + radius;
        drawn.push_back(
            DiagramRect{QRectF(left, center - radius, right - left, 2 * radius), radius, radius, m_colors.dotColor, std::nullopt, 0});
    }

    // Here the index already counts from the left. Fret 0 is tested before the dot case, since
    // subtracting the base fret from it would give a row above the grid.
    for (int i = 0; i < strings; ++i) {
        const std::optional<int> fret = m_frets[static_cast<std::size_t>(i)];
        if (!fret)
            drawn.push_back(grid.mutedMark(i, m_colors.markColor));
        else if (*fret == 0)
            drawn.push_back(grid.openMark(i, m_colors.markColor));
        else
            drawn.push_back(DiagramDot{QPointF(grid.stringX(i), grid.rowCenter(*fret - m_baseFret)), radius, m_colors.dotColor});
    }
    return drawn;
}
