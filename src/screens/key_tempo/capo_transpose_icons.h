#pragma once

#include <QColor>
#include <QWidget>

// The small glyphs beside the capo and transpose controls, painted on a 24 × 24 design grid scaled
// to a square of the given side, in one colour with round caps. They repaint only when the colour
// changes.
class KeyTempoGlyphIcon : public QWidget {
    Q_OBJECT
public:
    KeyTempoGlyphIcon(double size, QColor color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Draws on the 24-unit grid with the painter already scaled and coloured.
    virtual void paintGlyph(QPainter &painter, const QColor &color) const = 0;

private:
    double m_size;
    QColor m_color;
};

// Four strings with a capo bar across them.
class CapoIcon final : public KeyTempoGlyphIcon {
    Q_OBJECT
public:
    using KeyTempoGlyphIcon::KeyTempoGlyphIcon;

protected:
    void paintGlyph(QPainter &painter, const QColor &color) const override;
};

// A note with a sharp sign beside it.
class TransposeIcon final : public KeyTempoGlyphIcon {
    Q_OBJECT
public:
    using KeyTempoGlyphIcon::KeyTempoGlyphIcon;

protected:
    void paintGlyph(QPainter &painter, const QColor &color) const override;
};
