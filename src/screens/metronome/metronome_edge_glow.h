#pragma once

#include "screen_models/metronome/metronome_tick.h"

#include <QColor>
#include <QWidget>

// The glow along the chart area's edges on every beat, over the whole area and taking no pointer
// input; a change of the tick repaints only the 8 px band along the edges.
class MetronomeEdgeGlow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBandPx = 12; // the 8 px stroke inset by 4

    MetronomeEdgeGlow(MetronomeTick &tick, QColor color, QWidget *parent = nullptr);

    // The region a tick change repaints.
    QRegion band() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MetronomeTick &m_tick;
    QColor m_color;
    double m_paintedGlow = 0;
};
