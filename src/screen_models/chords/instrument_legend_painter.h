#pragma once

#include "screen_models/chords/chord_diagram_colors.h"
#include "screen_models/chords/chord_diagram_instrument.h"
#include "screen_models/chords/diagram_primitive.h"

#include <QSizeF>

// The one-line legend under the chord help header: the tuning or instrument name, and for the
// piano and the basses the colour swatches their diagrams use. The row is scaled down (never
// up) to fit the box and sits at its left, centred vertically.
class InstrumentLegendPainter {
public:
    // plainColor for labels and the open-string swatch, emphasisColor for the name.
    InstrumentLegendPainter(ChordDiagramInstrument instrument, ChordDiagramColors colors, QColor plainColor, QColor emphasisColor);

    DiagramPrimitives primitives(QSizeF size) const;

    friend bool operator==(const InstrumentLegendPainter &, const InstrumentLegendPainter &) = default;

private:
    ChordDiagramInstrument m_instrument;
    ChordDiagramColors m_colors;
    QColor m_plainColor;
    QColor m_emphasisColor;
};
