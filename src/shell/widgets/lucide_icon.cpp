/*
 * Turns a glyph's path strings into one stroked outline, in a 24-unit box scaled to the size asked
 * for. Parsed paths stay in a static hash, so repaints skip the parsing. LucideIcon is a thin
 * widget over paintLucideGlyph, which other widgets' paint code can also call directly.
 */
#include "shell/widgets/lucide_icon.h"

#include "shell/widgets/svg_path_data.h"

#include <QHash>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>

const QPainterPath &lucideGlyphPath(LucideGlyph glyph)
{
    static QHash<LucideGlyph, QPainterPath> paths;
    auto found = paths.find(glyph);
    if (found == paths.end())
        found = paths.insert(glyph, parseSvgPathData(lucideGlyphPaths(glyph)));
    return *found;
}

void paintLucideGlyph(QPainter &painter, LucideGlyph glyph, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    // The pen scales with the painter: in a 40 px box a width of 2 becomes about 3.3 px.
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(lucideGlyphPath(glyph));
    painter.restore();
}

void mapCentredGlyphBox(QPainter &painter, const QSize &size)
{
    // For 30 x 24 the side is 24 and the origin moves to (3, 0). The painter keeps this transform,
    // so a caller that draws more afterwards saves and restores it.
    const double side = std::min(size.width(), size.height());
    painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
    painter.scale(side / 24, side / 24);
}

LucideIcon::LucideIcon(LucideGlyph glyph, int size, QWidget *parent) : QWidget(parent), m_glyph(glyph), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LucideIcon::setGlyph(LucideGlyph glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void LucideIcon::setColor(std::optional<QColor> color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QColor LucideIcon::color() const
{
    return m_color.value_or(palette().color(QPalette::WindowText));
}

void LucideIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintLucideGlyph(painter, m_glyph, QRectF(rect()), color());
}
