/*
 * Fixes the view's size once; a later voicing only swaps the painter.
 */
#include "screens/chords/no_diagram_tile.h"

NoDiagramTile::NoDiagramTile(const NoDiagramPainter &painter, QSize size, QWidget *parent) : PaintedView(painter, parent)
{
    setFixedSize(size);
}

void NoDiagramTile::setVoicing(const NoDiagramPainter &painter)
{
    setPainter(painter);
}
