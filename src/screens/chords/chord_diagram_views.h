#pragma once

#include "screen_models/chords/bass_diagram_painter.h"
#include "screen_models/chords/fretted_diagram_painter.h"
#include "screen_models/chords/piano_diagram_painter.h"
#include "screens/chords/painted_view.h"

// The four chord diagrams, each a box of the size it is given. Setting the same voicing and
// colours again does not repaint.

class GuitarChordDiagram final : public PaintedView<FrettedDiagramPainter> {
public:
    GuitarChordDiagram(const GuitarShape &shape, const ChordDiagramColors &colors, QSize size, QWidget *parent = nullptr);
    void setVoicing(const GuitarShape &shape, const ChordDiagramColors &colors);
};

// Standard or baritone: the shape carries its tuning.
class UkuleleChordDiagram final : public PaintedView<FrettedDiagramPainter> {
public:
    UkuleleChordDiagram(const UkuleleShape &shape, const ChordDiagramColors &colors, QSize size, QWidget *parent = nullptr);
    void setVoicing(const UkuleleShape &shape, const ChordDiagramColors &colors);
};

// Four, five or six strings: the layout carries its tuning.
class BassChordDiagram final : public PaintedView<BassDiagramPainter> {
public:
    BassChordDiagram(const BassLayout &layout, const ChordDiagramColors &colors, QSize size, QWidget *parent = nullptr);
    void setVoicing(const BassLayout &layout, const ChordDiagramColors &colors);
};

class PianoChordDiagram final : public PaintedView<PianoDiagramPainter> {
public:
    PianoChordDiagram(const PianoLayout &layout, const PianoDiagramColors &colors, QSize size, QWidget *parent = nullptr);
    void setVoicing(const PianoLayout &layout, const PianoDiagramColors &colors);
};
