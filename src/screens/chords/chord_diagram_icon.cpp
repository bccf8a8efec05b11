/*
 * Paints the chord glyph in a fixed square. An empty m_color means that the palette decides, so
 * palette changes matter only until a colour is set.
 */
#include "screens/chords/chord_diagram_icon.h"

#include <QEvent>

namespace {

constexpr int kDefaultIconSizePx = 24;

} // namespace

ChordDiagramIcon::ChordDiagramIcon(std::optional<int> size, std::optional<QColor> color, QWidget *parent)
    : PaintedView(ChordDiagramPainter(color.value_or(QColor())), parent), m_color(std::move(color))
{
    const int side = size.value_or(kDefaultIconSizePx);
    setFixedSize(side, side);
    // The palette can be read only once the base widget exists, so the painter made above is
    // replaced here.
    if (!m_color)
        setPainter(ChordDiagramPainter(palette().color(QPalette::WindowText)));
}

void ChordDiagramIcon::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && !m_color)
        setPainter(ChordDiagramPainter(palette().color(QPalette::WindowText)));
    PaintedView::changeEvent(event);
}

void ChordDiagramIcon::setColor(const QColor &color)
{
    m_color = color;
    setPainter(ChordDiagramPainter(color));
}
