#pragma once

#include "chart/chords/bass_layout.h"
#include "screen_models/chords/chord_diagram_colors.h"
#include "screen_models/chords/diagram_primitive.h"
#include "screen_models/chords/fretboard_geometry.h"

#include <QSizeF>

// A fifth's dot and another tone's are these shares of a root's (kDotRadiusShare).
inline constexpr double kFifthDotShare = 0.75;
inline constexpr double kToneDotShare = 0.55;

// A tone that is neither root nor fifth is drawn in the dot colour at 45 % opacity.
QColor toneDotColor(const QColor &dotColor);

// The dot radii of a root, a fifth and another tone on a bass diagram whose fret rows are 16.5
// high (5.28, 3.96, 2.904); the chord help legend draws its swatches with them so that they
// match the diagram.
struct BassLegendDotRadii {
    double root;
    double fifth;
    double tone;
};
inline constexpr double kLegendRowHeightPx = 16.5;
inline constexpr BassLegendDotRadii kBassLegendDotRadii{kDotRadiusShare * kLegendRowHeightPx,
                                                        kDotRadiusShare *kLegendRowHeightPx *kFifthDotShare,
                                                        kDotRadiusShare *kLegendRowHeightPx *kToneDotShare};

// The first four frets of a bass from the nut, every chord tone marked by its role and the
// slash bass in its own colour.
class BassDiagramPainter {
public:
    BassDiagramPainter(BassLayout layout, ChordDiagramColors colors);

    DiagramPrimitives primitives(QSizeF size) const;

    friend bool operator==(const BassDiagramPainter &, const BassDiagramPainter &) = default;

private:
    BassLayout m_layout;
    ChordDiagramColors m_colors;
};
