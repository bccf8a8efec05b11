#pragma once

#include "chart/chords/piano_layout.h"
#include "screen_models/chords/chord_diagram_colors.h"
#include "screen_models/chords/diagram_primitive.h"

#include <QSizeF>

// One octave, C to B, filling the box, with the chord's keys marked and the bass in its own
// colour; always the fixed piano palette.
class PianoDiagramPainter {
public:
    explicit PianoDiagramPainter(PianoLayout layout, PianoDiagramColors colors = {});

    DiagramPrimitives primitives(QSizeF size) const;

    // The palette is fixed, so only the layout decides.
    friend bool operator==(const PianoDiagramPainter &, const PianoDiagramPainter &) = default;

private:
    PianoLayout m_layout;
    PianoDiagramColors m_colors;
};
