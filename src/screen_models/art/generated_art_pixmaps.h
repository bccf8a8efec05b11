#pragma once

#include "common/observable/value_holder.h"
#include "screen_models/art/generated_art.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <vector>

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

    // The picture of side `size` logical pixels at the pixel ratio, in the current hues. A picture
    // not painted yet is painted together with every one expected, side by side on the thread pool.
    QPixmap pixmapFor(const QString &name, int size, double devicePixelRatio);
    // A picture that a view about to be drawn will ask for: a grid of new views paints its
    // pictures at once, not one after the other.
    void expect(const QString &name, int size, double devicePixelRatio);

private:
    struct Wanted {
        QString name;
        int size = 0;
        double devicePixelRatio = 1;
    };

    QString keyOf(const Wanted &wanted) const;
    // Paints every expected picture not yet kept, and the motif layers they lack; returns them by key.
    QHash<QString, QPixmap> paintExpected();

    ValueHolder<ArtHues> m_hues;
    QCache<QString, QPixmap> m_pixmaps; // cost: kibibytes
    // A motif's antialiased marks, on transparent, at a size and pixel ratio: the costly part of a
    // picture, the same for every name of that motif, so it is painted once and laid over each
    // name's gradient.
    QCache<QString, QImage> m_motifLayers; // cost: kibibytes
    std::vector<Wanted> m_expected;
};
