/*
 * Paints a generated picture on first request and serves it from a size-bounded cache while it
 * stays there.
 */
#include "ui/art/model/generated_art_pixmaps.h"

#include "ui/art/model/motif_drawing.h"

#include <QPainter>
#include <cmath>

namespace {
// At a pixel ratio of 2, a picture of size 256 costs 512 * 512 * 4 / 1024 = 1024, so 48 of them
// fit.
constexpr int kGeneratedArtCacheKiB = 48 * 1024;
}

GeneratedArtPixmaps::GeneratedArtPixmaps(ArtHues hues) : m_hues(hues), m_pixmaps(kGeneratedArtCacheKiB) {}

QPixmap GeneratedArtPixmaps::pixmapFor(const QString &name, int size, double devicePixelRatio)
{
    const ArtHues hues = m_hues.value();
    const QString key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5")
                            .arg(name)
                            .arg(size)
                            .arg(devicePixelRatio)
                            .arg(hues.primary)
                            .arg(hues.secondary);
    if (const QPixmap *cached = m_pixmaps.object(key))
        return *cached;
    const int side = std::max(1, static_cast<int>(std::lround(size * devicePixelRatio)));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    {
        QPainter painter(&pixmap);
        paintGeneratedArt(painter, name, QSizeF(size, size), hues.primary, hues.secondary);
    }
    const int cost = std::max(1, side * side * 4 / 1024);
    // The cache owns its copy and may drop it at once when the cost is over the limit, so the
    // local one is returned.
    m_pixmaps.insert(key, new QPixmap(pixmap), cost);
    return pixmap;
}
