#pragma once

#include "screen_models/chords/chord_diagram_instrument.h"
#include "screen_models/chords/diagram_primitive.h"

#include <QColor>
#include <QSizeF>

// The small glyph of an instrument, for a box of any size: the chord help panel draws it 21 x 15,
// the settings dialog 30 x 21.
class InstrumentGlyphPainter {
public:
    InstrumentGlyphPainter(ChordDiagramInstrument instrument, QColor color);

    DiagramPrimitives primitives(QSizeF size) const;

    friend bool operator==(const InstrumentGlyphPainter &, const InstrumentGlyphPainter &) = default;

private:
    ChordDiagramInstrument m_instrument;
    QColor m_color;
};

// The ukulele's upper body: the part of its circle outside the lower body's, in design units
// (radians, clockwise on screen).
struct UkuleleSmallBoutArc {
    double startAngle;
    double sweepAngle;
};
const UkuleleSmallBoutArc &ukuleleSmallBoutArc();
