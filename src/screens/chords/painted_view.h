#pragma once

#include "screen_models/chords/diagram_painting.h"

#include <QPainter>
#include <QWidget>

// A widget that draws what its painter value says, in its own size. It never takes the keyboard
// focus, and it repaints only when it is given a painter that draws differently.
template<typename Painter>
class PaintedView : public QWidget {
public:
    explicit PaintedView(Painter painter, QWidget *parent = nullptr) : QWidget(parent), m_painter(std::move(painter))
    {
        setFocusPolicy(Qt::NoFocus);
    }

    const Painter &painter() const { return m_painter; }

    void setPainter(Painter painter)
    {
        if (painter == m_painter)
            return;
        m_painter = std::move(painter);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintDiagram(painter, m_painter.primitives(QSizeF(size())));
    }

private:
    Painter m_painter;
};
