#pragma once

#include "screen_models/chords/diagram_primitive.h"

#include <QColor>
#include <QSizeF>

// The chord-chart glyph: a small fretboard with three dots, designed in a 24 x 24 box and scaled
// by width / 24 on both axes (the glyph expects a square box).
class ChordDiagramPainter {
public:
    explicit ChordDiagramPainter(QColor color);

    DiagramPrimitives primitives(QSizeF size) const;

    friend bool operator==(const ChordDiagramPainter &, const ChordDiagramPainter &) = default;

private:
    QColor m_color;
};
