#pragma once

#include "common/observable/value_holder.h"

#include <QCache>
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
    ValueHolder<ArtHues> m_hues;
    QCache<QString, QPixmap> m_pixmaps; // cost: kibibytes
};
