/*
 * Delivers decoded pictures at a requested width. load() answers from memory or joins the flight
 * of its key, whose loadNow() decodes a song's file directly or passes a URL to loadNetwork(),
 * which tries the disk cache before downloading. Decoding runs on a worker. The object may be
 * destroyed while a coroutine waits, so each takes a LifeToken first and tests it before it uses a
 * member again.
 */
#include "screen_models/art/artwork_images.h"

#include "common/async/worker.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/art/art_disk_cache.h"
#include "screen_models/art/artwork_downloads.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

constexpr int kArtworkImageCacheKiB = 96 * 1024;

std::optional<QImage> decodeScaled(QImageReader &reader, int widthPx)
{
    const QSize full = reader.size();
    // When the format doesn't tell its size, or the width isn't positive, the picture is decoded
    // at full size.
    if (full.isValid() && full.width() > 0 && widthPx > 0) {
        // 1600 x 900 at width 400 gives height 225. A very flat picture, 3000 x 2 at width 100,
        // would round to 0 and gets 1.
        const int height = std::max(1, static_cast<int>(std::lround(double(full.height()) * widthPx / full.width())));
        reader.setScaledSize(QSize(widthPx, height));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

ArtworkImageKey ArtworkImageKey::network(const QString &url, int widthPx)
{
    return ArtworkImageKey(QStringLiteral("url\x1f%1\x1f%2").arg(url).arg(widthPx), url, widthPx, false);
}

ArtworkImageKey ArtworkImageKey::file(const QString &path, const SongArtStamp &stamp, int widthPx)
{
    return ArtworkImageKey(QStringLiteral("file\x1f%1\x1f%2\x1f%3\x1f%4")
                               .arg(path)
                               .arg(stamp.byteSize)
                               .arg(stamp.updatedAt.toMSecsSinceEpoch())
                               .arg(widthPx),
                           path, widthPx, true);
}

Task<std::optional<QImage>> decodeArtwork(QByteArray bytes, int widthPx)
{
    // The bytes are captured by value, so the worker does not depend on the caller's frame.
    return runOnWorker([bytes, widthPx] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        return decodeScaled(reader, widthPx);
    });
}

Task<std::optional<QImage>> decodeArtworkFile(QString path, int widthPx)
{
    return runOnWorker([path, widthPx] {
        QImageReader reader(path);
        return decodeScaled(reader, widthPx);
    });
}

ArtworkImages::ArtworkImages(ArtDiskCache &disk, ArtworkDownloads &downloads)
    : m_disk(disk), m_downloads(downloads), m_images(kArtworkImageCacheKiB)
{
}

std::optional<QImage> ArtworkImages::ready(const ArtworkImageKey &key) const
{
    // The lookup also marks the entry as recently used. The caller gets its own QImage, which
    // stays valid when the cache evicts the entry.
    if (const QImage *image = m_images.object(key.text()))
        return *image;
    return std::nullopt;
}

Task<std::optional<QImage>> ArtworkImages::load(ArtworkImageKey key)
{
    if (std::optional<QImage> image = ready(key))
        co_return image;
    auto &flight = m_flights[key.text()];
    if (!flight)
        flight = std::make_shared<SingleFlight<std::optional<QImage>>>();
    // Copied out of the hash, because another load may insert or erase entries during the wait and
    // invalidate the reference.
    const std::shared_ptr<SingleFlight<std::optional<QImage>>> shared = flight;
    const LifeToken alive = m_life.token();
    // Named first: g++ 12 destroys a temporary inside co_await twice.
    std::function<Task<std::optional<QImage>>()> work = [this, key] { return loadNow(key); };
    Task<std::optional<QImage>> running = shared->run(std::move(work));
    const std::optional<QImage> image = co_await running;
    if (!alive)
        co_return image;
    // Of several waiters, the first to resume erases the finished flight. The others then find no
    // entry, or a newer flight for the same key, which the pointer comparison leaves alone; a
    // flight that is running again stays too.
    if (auto it = m_flights.find(key.text()); it != m_flights.end() && it->get() == shared.get() && !shared->isRunning())
        m_flights.erase(it);
    co_return image;
}

Task<std::optional<QImage>> ArtworkImages::loadNow(ArtworkImageKey key)
{
    const LifeToken alive = m_life.token();
    std::optional<QImage> image;
    if (key.m_isFile) {
        image = co_await decodeArtworkFile(key.m_source, key.m_widthPx);
    } else {
        image = co_await loadNetwork(key.m_source, key.m_widthPx);
    }
    // The cache takes ownership of the new QImage. A 600 x 600 picture of 4 bytes per pixel costs
    // 1,440,000 / 1024 = 1406, so about 69 of them fit; the minimum of 1 keeps tiny ones from
    // counting as free. A picture above the whole limit is not kept, yet the caller still receives
    // it.
    if (image && alive)
        m_images.insert(key.text(), new QImage(*image), std::max<qsizetype>(1, image->sizeInBytes() / 1024));
    co_return image;
}

Task<std::optional<QImage>> ArtworkImages::loadNetwork(QString url, int widthPx)
{
    const LifeToken alive = m_life.token();
    try {
        const std::optional<QString> file = co_await m_disk.cachedFile(url);
        if (file) {
            std::optional<QImage> cached = co_await decodeArtworkFile(*file, widthPx);
            if (cached)
                co_return cached;
            if (!alive)
                co_return std::nullopt;
            // Removed before the download, so the bad file is gone even if the download fails.
            co_await m_disk.remove(url);
        }
        if (!alive)
            co_return std::nullopt;
        const QByteArray bytes = co_await m_downloads.fetch(url);
        if (!alive)
            co_return std::nullopt;
        // Stored before it is decoded: a body that does not decode stays on disk until the next
        // load finds it, removes it and downloads again.
        co_await m_disk.put(url, bytes);
        std::optional<QImage> image = co_await decodeArtwork(bytes, widthPx);
        if (!image)
            logDebug(QStringLiteral("Artwork did not decode. URL: ") + url);
        co_return image;
    } catch (...) {
        logDebug(QStringLiteral("Artwork load failed: ") + describeException(std::current_exception()));
        co_return std::nullopt;
    }
}
