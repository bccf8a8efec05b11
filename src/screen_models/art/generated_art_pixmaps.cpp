/*
 * Turns names into finished pixmaps in batches. expect() only queues a request; a pixmapFor() call
 * that misses the cache adds its own and has paintExpected() empty the queue, so pictures
 * announced together are painted together. Painting takes two parallel passes, motif layers first
 * and then gradient plus layer, because the second reads the images the first filled. The worker
 * threads touch only QImages, while the caches, the queue and the conversion to QPixmap stay on
 * the calling thread.
 */
#include "screen_models/art/generated_art_pixmaps.h"

#include "screen_models/art/motif_drawing.h"

#include <QHash>
#include <QPainter>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>
#include <cmath>

namespace {
constexpr int kGeneratedArtCacheKiB = 48 * 1024;
constexpr int kMotifLayerCacheKiB = 8 * 1024;
// About a full screen of tiles at the smallest art size.
constexpr std::size_t kExpectedAtMost = 96;

// Logical size to device pixels, rounded: 45 at ratio 1.5 is 67.5 and gives 68. At least 1, since
// an image of side 0 would be null.
int sidePx(int size, double devicePixelRatio)
{
    return std::max(1, static_cast<int>(std::lround(size * devicePixelRatio)));
}

// Four bytes a pixel: side 200 costs 156. The minimum of 1 makes tiny pictures count too; side 10
// would otherwise cost 0 and never fill the cache.
int costKiB(int side)
{
    return std::max(1, side * side * 4 / 1024);
}

} // namespace

GeneratedArtPixmaps::GeneratedArtPixmaps(ArtHues hues) : m_hues(hues), m_pixmaps(kGeneratedArtCacheKiB), m_motifLayers(kMotifLayerCacheKiB)
{
}

// The current hues are part of the key, so after a theme change the old pictures are simply no
// longer found and age out of the cache.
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

// A name may be queued twice; paintExpected() drops the repeats.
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
    // Taken from the returned hash, not from the cache, which may already have evicted the picture
    // or refused it as too large.
    return paintExpected().value(key);
}

QHash<QString, QPixmap> GeneratedArtPixmaps::paintExpected()
{
    // Each picture not kept yet, once.
    std::vector<std::pair<QString, Wanted>> pictures;
    QSet<QString> keys;
    // The queue is emptied up front. Keys are built again here, so a request queued before a theme
    // change is painted in the new hues.
    for (Wanted &wanted : std::exchange(m_expected, {})) {
        QString key = keyOf(wanted);
        if (!m_pixmaps.contains(key) && !keys.contains(key)) {
            keys.insert(key);
            pictures.emplace_back(std::move(key), std::move(wanted));
        }
    }

    // The motif layers they use, the missing ones painted first; then the pictures over them,
    // each side by side on the thread pool.
    struct Layer {
        QString key;
        GeneratedArtMotif motif;
        int size;
        double devicePixelRatio;
        QImage image;
    };
    std::vector<Layer> layers;
    QHash<QString, std::size_t> layerIndex;
    // For each picture, the index of its layer. Indexes stay valid while the vector of layers
    // grows, which pointers would not.
    std::vector<std::size_t> layerOf;
    for (const auto &[key, wanted] : pictures) {
        const GeneratedArtMotif motif = motifFor(wanted.name);
        // Neither name nor hues enter this key: the marks are white, so names with the same motif
        // share a layer and a theme change keeps it.
        const QString layerKey = QStringLiteral("%1\x1f%2\x1f%3").arg(static_cast<int>(motif)).arg(wanted.size).arg(wanted.devicePixelRatio);
        if (!layerIndex.contains(layerKey)) {
            layerIndex.insert(layerKey, layers.size());
            const QImage *kept = m_motifLayers.object(layerKey);
            // Copied out of the cache, because the inserts further down may evict the kept image;
            // the copy shares its pixels.
            layers.push_back({layerKey, motif, wanted.size, wanted.devicePixelRatio, kept ? *kept : QImage()});
        }
        layerOf.push_back(layerIndex.value(layerKey));
    }
    // Pointers are taken only now that the vector of layers has its final length.
    std::vector<Layer *> missing;
    for (Layer &layer : layers) {
        if (layer.image.isNull())
            missing.push_back(&layer);
    }
    QtConcurrent::blockingMap(missing, [](Layer *layer) {
        const int side = sidePx(layer->size, layer->devicePixelRatio);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(layer->devicePixelRatio);
        {
            // The painter has to end before the image is moved away, hence the inner scope.
            QPainter painter(&image);
            paintMotif(painter, layer->motif, QSizeF(layer->size, layer->size));
        }
        layer->image = std::move(image);
    });
    // Back on the calling thread: QCache has no locking of its own, so the workers must not
    // insert. It takes ownership of the new image.
    for (const Layer *layer : missing)
        m_motifLayers.insert(layer->key, new QImage(layer->image), costKiB(layer->image.width()));

    struct Picture {
        const Wanted *wanted;
        const QImage *layer;
        QImage image;
    };
    std::vector<Picture> painted;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        painted.push_back({&pictures[i].second, &layers[layerOf[i]].image, {}});
    const ArtHues hues = m_hues.value();
    QtConcurrent::blockingMap(painted, [hues](Picture &picture) {
        const Wanted &wanted = *picture.wanted;
        const int side = sidePx(wanted.size, wanted.devicePixelRatio);
        // Opaque, as the gradient covers it: drawn later without blending.
        picture.image = QImage(side, side, QImage::Format_RGB32);
        picture.image.setDevicePixelRatio(wanted.devicePixelRatio);
        QPainter painter(&picture.image);
        paintGeneratedGradient(painter, wanted.name, QSizeF(wanted.size, wanted.size), hues.primary, hues.secondary);
        painter.drawImage(QPointF(0, 0), *picture.layer);
    });
    QHash<QString, QPixmap> pixmaps;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QString &key = pictures[i].first;
        // Converted here and not in the workers, as QPixmap belongs to the GUI thread. Its width
        // is in device pixels, which is what costKiB() expects.
        const QPixmap pixmap = QPixmap::fromImage(std::move(painted[i].image));
        pixmaps.insert(key, pixmap);
        m_pixmaps.insert(key, new QPixmap(pixmap), costKiB(pixmap.width()));
    }
    return pixmaps;
}
