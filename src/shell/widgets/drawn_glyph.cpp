/*
 * Keeps a glyph's colour and shape flag and repaints only when one of them changes. Painting maps
 * the painter to the centred icon grid first, so a subclass draws in grid units at whatever size
 * the widget has.
 */
#include "shell/widgets/drawn_glyph.h"

#include "shell/widgets/lucide_icon.h"

#include <QPainter>

DrawnGlyph::DrawnGlyph(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DrawnGlyph::setLook(bool alternate, const QColor &color)
{
    if (alternate == m_alternate && color == m_color)
        return;
    m_alternate = alternate;
    m_color = color;
    update();
}

void DrawnGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    mapCentredGlyphBox(painter, size());
    draw(painter, m_color, m_alternate);
}
