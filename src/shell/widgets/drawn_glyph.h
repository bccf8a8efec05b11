#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A glyph painted in code on the 24-unit icon grid, centred in the widget, in one colour and one
// of two shapes; clicks pass through to the button it sits on.
class DrawnGlyph : public QWidget {
public:
    explicit DrawnGlyph(QWidget *parent);

    void setLook(bool alternate, const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;
    // Draws on the grid with the painter mapped to it and antialiased.
    virtual void draw(QPainter &painter, const QColor &color, bool alternate) = 0;

private:
    bool m_alternate = false;
    QColor m_color;
};
