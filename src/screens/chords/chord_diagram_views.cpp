/*
 * Ties the chord diagram painters to widgets of a fixed size. Each constructor and each
 * setVoicing() builds a complete painter from a voicing and its colours, so the two are always
 * replaced together.
 */
#include "screens/chords/chord_diagram_views.h"

GuitarChordDiagram::GuitarChordDiagram(const GuitarShape &shape, const ChordDiagramColors &colors, QSize size, QWidget *parent)
    : PaintedView(FrettedDiagramPainter::guitar(shape, colors), parent)
{
    setFixedSize(size);
}

// The size stays as constructed; a voicing that needs another size needs a new widget, as
// ChordTile::showVoicing() makes.
void GuitarChordDiagram::setVoicing(const GuitarShape &shape, const ChordDiagramColors &colors)
{
    setPainter(FrettedDiagramPainter::guitar(shape, colors));
}

// Shares its painter class with the guitar, so the factory function called here and in
// setVoicing() is what sets the two apart.
UkuleleChordDiagram::UkuleleChordDiagram(const UkuleleShape &shape, const ChordDiagramColors &colors, QSize size, QWidget *parent)
    : PaintedView(FrettedDiagramPainter::ukulele(shape, colors), parent)
{
    setFixedSize(size);
}

void UkuleleChordDiagram::setVoicing(const UkuleleShape &shape, const ChordDiagramColors &colors)
{
    setPainter(FrettedDiagramPainter::ukulele(shape, colors));
}

BassChordDiagram::BassChordDiagram(const BassLayout &layout, const ChordDiagramColors &colors, QSize size, QWidget *parent)
    : PaintedView(BassDiagramPainter(layout, colors), parent)
{
    setFixedSize(size);
}

void BassChordDiagram::setVoicing(const BassLayout &layout, const ChordDiagramColors &colors)
{
    setPainter(BassDiagramPainter(layout, colors));
}

PianoChordDiagram::PianoChordDiagram(const PianoLayout &layout, const PianoDiagramColors &colors, QSize size, QWidget *parent)
    : PaintedView(PianoDiagramPainter(layout, colors), parent)
{
    setFixedSize(size);
}

void PianoChordDiagram::setVoicing(const PianoLayout &layout, const PianoDiagramColors &colors)
{
    setPainter(PianoDiagramPainter(layout, colors));
}
