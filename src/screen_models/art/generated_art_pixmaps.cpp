#include "screen_models/art/generated_art_pixmaps.h"

#include "screen_models/art/motif_drawing.h"

#include <QHash>
#include <QPainter>
#include <QSemaphore>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
constexpr int kGeneratedArtCacheKiB = 48 * 1024;
constexpr int kMotifLayerCacheKiB = 8 * 1024;
// About a full screen of tiles at the smallest art size.
constexpr std::size_t kExpectedAtMost = 96;

int sidePx(int size, double devicePixelRatio)
{
    return std::max(1, static_cast<int>(std::lround(size * devicePixelRatio)));
}

int costKiB(int side)
{
    return std::max(1, side * side * 4 / 1024);
}

// Runs paint(0) to paint(count - 1) on the thread pool, and this thread, and returns when all are done.
template<typename Paint>
void forEachInParallel(std::size_t count, const Paint &paint)
{
    if (count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            paint(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            paint(i);
    };
    QThreadPool &pool = *QThreadPool::globalInstance();
    const int helpers = static_cast<int>(std::min<std::size_t>(count - 1, std::size_t(std::max(0, pool.maxThreadCount() - 1))));
    QSemaphore finished;
    int started = 0;
    for (int h = 0; h < helpers; ++h) {
        if (pool.tryStart([&] {
                work();
                finished.release();
            }))
            ++started;
    }
    work();
    finished.acquire(started);
}
} // namespace

GeneratedArtPixmaps::GeneratedArtPixmaps(ArtHues hues) : m_hues(hues), m_pixmaps(kGeneratedArtCacheKiB), m_motifLayers(kMotifLayerCacheKiB)
{
}

QString GeneratedArtPixmaps::keyOf(const Wanted &wanted) const
{
    const ArtHues hues = m_hues.value();
    return QStringLiteral("%1\x1f%2\x1f%3\x1f%4\x1f%5")
        .arg(wanted.name)
        .arg(wanted.size)
        .arg(wanted.devicePixelRatio)
        .arg(hues.primary)
        .arg(hues.secondary);
}

void GeneratedArtPixmaps::expect(const QString &name, int size, double devicePixelRatio)
{
    Wanted wanted{name, size, devicePixelRatio};
    if (m_pixmaps.contains(keyOf(wanted)))
        return;
    // Views that end up showing a cover never ask: the oldest expectations go.
    if (m_expected.size() >= kExpectedAtMost)
        m_expected.erase(m_expected.begin());
    m_expected.push_back(std::move(wanted));
}

QPixmap GeneratedArtPixmaps::pixmapFor(const QString &name, int size, double devicePixelRatio)
{
    Wanted wanted{name, size, devicePixelRatio};
    const QString key = keyOf(wanted);
    if (const QPixmap *cached = m_pixmaps.object(key))
        return *cached;
    m_expected.push_back(std::move(wanted));
    return paintExpected().value(key);
}

QHash<QString, QPixmap> GeneratedArtPixmaps::paintExpected()
{
    // Each picture not kept yet, once.
    std::vector<std::pair<QString, Wanted>> pictures;
    QSet<QString> keys;
    for (Wanted &wanted : std::exchange(m_expected, {})) {
        QString key = keyOf(wanted);
        if (!m_pixmaps.contains(key) && !keys.contains(key)) {
            keys.insert(key);
            pictures.emplace_back(std::move(key), std::move(wanted));
        }
    }

    // The motif layers they use, the missing ones painted first; then the pictures over them.
    struct Layer {
        QString key;
        GeneratedArtMotif motif;
        int size;
        double devicePixelRatio;
        QImage image;
    };
    std::vector<Layer> layers;
    QHash<QString, std::size_t> layerIndex;
    std::vector<std::size_t> layerOf;
    std::vector<std::size_t> missing;
    for (const auto &[key, wanted] : pictures) {
        const GeneratedArtMotif motif = motifFor(wanted.name);
        const QString layerKey = QStringLiteral("%1\x1f%2\x1f%3").arg(static_cast<int>(motif)).arg(wanted.size).arg(wanted.devicePixelRatio);
        if (!layerIndex.contains(layerKey)) {
            layerIndex.insert(layerKey, layers.size());
            const QImage *kept = m_motifLayers.object(layerKey);
            if (!kept)
                missing.push_back(layers.size());
            layers.push_back({layerKey, motif, wanted.size, wanted.devicePixelRatio, kept ? *kept : QImage()});
        }
        layerOf.push_back(layerIndex.value(layerKey));
    }
    forEachInParallel(missing.size(), [&](std::size_t i) {
        Layer &layer = layers[missing[i]];
        const int side = sidePx(layer.size, layer.devicePixelRatio);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(layer.devicePixelRatio);
        {
            QPainter painter(&image);
            paintMotif(painter, layer.motif, QSizeF(layer.size, layer.size));
        }
        layer.image = std::move(image);
    });
    for (const std::size_t index : missing)
        m_motifLayers.insert(layers[index].key, new QImage(layers[index].image), costKiB(layers[index].image.width()));

    const ArtHues hues = m_hues.value();
    std::vector<QImage> painted(pictures.size());
    forEachInParallel(pictures.size(), [&](std::size_t i) {
        const Wanted &wanted = pictures[i].second;
        const int side = sidePx(wanted.size, wanted.devicePixelRatio);
        // Opaque, as the gradient covers it: drawn later without blending.
        QImage image(side, side, QImage::Format_RGB32);
        image.setDevicePixelRatio(wanted.devicePixelRatio);
        {
            QPainter painter(&image);
            paintGeneratedGradient(painter, wanted.name, QSizeF(wanted.size, wanted.size), hues.primary, hues.secondary);
            painter.drawImage(QPointF(0, 0), layers[layerOf[i]].image);
        }
        painted[i] = std::move(image);
    });
    QHash<QString, QPixmap> pixmaps;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QString &key = pictures[i].first;
        const QPixmap pixmap = QPixmap::fromImage(std::move(painted[i]));
        pixmaps.insert(key, pixmap);
        m_pixmaps.insert(key, new QPixmap(pixmap), costKiB(pixmap.width()));
    }
    return pixmaps;
}
