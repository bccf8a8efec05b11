#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
struct MetronomeBeatFrame;

// The pendulum in its box: the body, the swing range, the arm at the frame's swing (at most pi/7 to
// either side), the pivot and the weight, which grows and gets a halo while it flashes.
void paintMetronome(QPainter &painter, const QRectF &box, const MetronomeBeatFrame &frame, const QColor &accent, const QColor &outline);

// The glow: the area's rectangle inset by 4, stroked 8 wide at the glow's opacity; nothing at 0.
void paintMetronomeEdgeGlow(QPainter &painter, const QRectF &area, double glow, const QColor &color);
