#pragma once

#include "shell/widgets/lucide_glyph.h"

#include <QColor>
#include <QWidget>
#include <optional>

class QPainter;
class QPainterPath;

// The glyph's paths as one path in the 24-unit box, parsed once per process.
const QPainterPath &lucideGlyphPath(LucideGlyph glyph);

// Strokes the glyph into a square box: width 2 of the 24-unit box, round caps and joins, no fill.
void paintLucideGlyph(QPainter &painter, LucideGlyph glyph, const QRectF &box, const QColor &color);

// Maps the largest square centred in `size` onto the 24-unit box, for glyphs painted by hand.
void mapCentredGlyphBox(QPainter &painter, const QSize &size);

// A line icon in a square box of `size`, in the given colour or else the text colour around it.
class LucideIcon final : public QWidget {
    Q_OBJECT
public:
    LucideIcon(LucideGlyph glyph, int size, QWidget *parent = nullptr);

    LucideGlyph glyph() const { return m_glyph; }
    void setGlyph(LucideGlyph glyph);
    void setColor(std::optional<QColor> color);
    QColor color() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LucideGlyph m_glyph;
    int m_size;
    std::optional<QColor> m_color;
};
