#include "screen_models/art/generated_art_pixmaps.h"

#include "screen_models/art/motif_drawing.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr int kGeneratedArtCacheKiB = 48 * 1024;
constexpr int kMotifLayerCacheKiB = 8 * 1024;

int sidePx(int size, double devicePixelRatio)
{
    return std::max(1, static_cast<int>(std::lround(size * devicePixelRatio)));
}

int costKiB(int side)
{
    return std::max(1, side * side * 4 / 1024);
}
} // namespace

GeneratedArtPixmaps::GeneratedArtPixmaps(ArtHues hues) : m_hues(hues), m_pixmaps(kGeneratedArtCacheKiB), m_motifLayers(kMotifLayerCacheKiB)
{
}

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
    const int side = sidePx(size, devicePixelRatio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    {
        QPainter painter(&pixmap);
        paintGeneratedGradient(painter, name, QSizeF(size, size), hues.primary, hues.secondary);
        painter.drawImage(QPointF(0, 0), motifLayerFor(motifFor(name), size, devicePixelRatio));
    }
    m_pixmaps.insert(key, new QPixmap(pixmap), costKiB(side));
    return pixmap;
}

QImage GeneratedArtPixmaps::motifLayerFor(GeneratedArtMotif motif, int size, double devicePixelRatio)
{
    const QString key = QStringLiteral("%1\x1f%2\x1f%3").arg(static_cast<int>(motif)).arg(size).arg(devicePixelRatio);
    if (const QImage *cached = m_motifLayers.object(key))
        return *cached;
    const int side = sidePx(size, devicePixelRatio);
    QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    layer.setDevicePixelRatio(devicePixelRatio);
    {
        QPainter painter(&layer);
        paintMotif(painter, motif, QSizeF(size, size));
    }
    m_motifLayers.insert(key, new QImage(layer), costKiB(side));
    return layer;
}
