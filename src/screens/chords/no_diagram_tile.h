#pragma once

#include "screen_models/chords/no_diagram_painter.h"
#include "screens/chords/painted_view.h"

// Stands in a chord tile for the diagram when no voicing covers the chord, at the diagram's size.
class NoDiagramTile final : public PaintedView<NoDiagramPainter> {
public:
    NoDiagramTile(const NoDiagramPainter &painter, QSize size, QWidget *parent = nullptr);
    void setVoicing(const NoDiagramPainter &painter);
};
