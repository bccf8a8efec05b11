#pragma once

#include "screen_models/chords/chord_diagram_colors.h"
#include "screen_models/chords/chord_diagram_instrument.h"
#include "screen_models/chords/diagram_primitive.h"

#include <QColor>
#include <QSizeF>

// The tile drawn in place of a diagram when no voicing covers the chord: a rounded frame with
// "no diagram" in its middle.
class NoDiagramPainter {
public:
    NoDiagramPainter(QColor borderColor, QColor textColor);
    // In the diagram colours' line and mark colours; for the piano in its fixed palette's.
    static NoDiagramPainter forInstrument(ChordDiagramInstrument instrument, const ChordDiagramColors &colors);

    DiagramPrimitives primitives(QSizeF size) const;

    friend bool operator==(const NoDiagramPainter &, const NoDiagramPainter &) = default;

private:
    QColor m_borderColor;
    QColor m_textColor;
};
