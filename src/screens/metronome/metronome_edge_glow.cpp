/*
 * Draws the beat glow from the tick's current frame; the tick's listener asks for a repaint of the
 * edge band when the glow differs from the value last painted.
 */
#include "screens/metronome/metronome_edge_glow.h"

#include "screens/metronome/metronome_painters.h"

#include <QPainter>

MetronomeEdgeGlow::MetronomeEdgeGlow(MetronomeTick &tick, QColor color, QWidget *parent) : QWidget(parent), m_tick(tick), m_color(color)
{
    setObjectName(QStringLiteral("metronomeEdgeGlow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tick.listen(this, [this](const MetronomeBeatFrame &frame) {
        if (frame.glow != m_paintedGlow)
            update(band());
    });
}

QRegion MetronomeEdgeGlow::band() const
{
    // For a 100 by 50 widget this cuts out the inner 76 by 26.
    return QRegion(rect()).subtracted(QRegion(rect().adjusted(kBandPx, kBandPx, -kBandPx, -kBandPx)));
}

void MetronomeEdgeGlow::paintEvent(QPaintEvent *)
{
    m_paintedGlow = m_tick.frame().glow;
    QPainter painter(this);
    paintMetronomeEdgeGlow(painter, QRectF(rect()), m_paintedGlow, m_color);
}
