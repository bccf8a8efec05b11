#pragma once

#include "screen_models/art/generated_art.h"

#include <QPainterPath>
#include <QSizeF>
#include <optional>
#include <vector>

class QPainter;

// One white mark of a motif: a stroke of the given width with round caps and joins, or a fill.
struct MotifPrimitive {
    QPainterPath path;
    double opacity = 1;
    std::optional<double> strokeWidth; // none: filled
};

// The marks of a motif over a picture of the size, in drawing order.
std::vector<MotifPrimitive> motifPrimitives(GeneratedArtMotif motif, QSizeF size);

// Paints the marks of the motif, clipped to the picture.
void paintMotif(QPainter &painter, GeneratedArtMotif motif, QSizeF size);

// The generated picture's background: the three-stop gradient of the name's hues; its motif goes over it.
void paintGeneratedGradient(QPainter &painter, const QString &name, QSizeF size, double primaryHue, double secondaryHue);
