#pragma once

#include "common/observable/value_holder.h"
#include "screen_models/art/generated_art.h"

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QString>

// The hues of the theme's primary and secondary colours, in degrees.
struct ArtHues {
    double primary = 0;
    double secondary = 0;
    friend bool operator==(const ArtHues &, const ArtHues &) = default;
};

// The generated pictures, painted once per name, size, pixel ratio and theme hues and kept in a
// bounded cache; views listen to hues() and repaint when the theme changes.
class GeneratedArtPixmaps {
public:
    explicit GeneratedArtPixmaps(ArtHues hues = {});

    ValueHolder<ArtHues> &hues() { return m_hues; }

    // The picture of side `size` logical pixels at the pixel ratio, in the current hues.
    QPixmap pixmapFor(const QString &name, int size, double devicePixelRatio);

private:
    // A motif's antialiased marks, on transparent, at the size and pixel ratio: the costly part of
    // a picture, the same for every name of that motif, so it is painted once and laid over each
    // name's gradient.
    QImage motifLayerFor(GeneratedArtMotif motif, int size, double devicePixelRatio);

    ValueHolder<ArtHues> m_hues;
    QCache<QString, QPixmap> m_pixmaps; // cost: kibibytes
    QCache<QString, QImage> m_motifLayers; // cost: kibibytes
};
