#pragma once

#include "common/async/life_guard.h"
#include "common/async/single_flight.h"
#include "common/async/task.h"
#include "data/art/song_art_version.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

class ArtDiskCache;
class ArtworkDownloads;

// Which picture at which width: a network picture by URL, or a song's art file by path and the
// art's version, so a new version of the same file is another picture.
class ArtworkImageKey {
public:
    static ArtworkImageKey network(const QString &url, int widthPx);
    static ArtworkImageKey file(const QString &path, const SongArtStamp &stamp, int widthPx);

    const QString &text() const { return m_text; }
    friend bool operator==(const ArtworkImageKey &, const ArtworkImageKey &) = default;

private:
    ArtworkImageKey(QString text, QString source, int widthPx, bool isFile)
        : m_text(std::move(text)), m_source(std::move(source)), m_widthPx(widthPx), m_isFile(isFile)
    {
    }
    friend class ArtworkImages;

    QString m_text;
    QString m_source;
    int m_widthPx;
    bool m_isFile;
};

// Decodes a picture scaled to a width on a worker, keeping its aspect; none when it does not
// decode (Qt's image allocation limit stays in force).
Task<std::optional<QImage>> decodeArtwork(QByteArray bytes, int widthPx);
Task<std::optional<QImage>> decodeArtworkFile(QString path, int widthPx);

// The decoded pictures of the artwork views, kept by key in a bounded cache; one load per key in
// flight, shared by every view that asks. A network picture comes from the disk cache (a file that
// no longer decodes is removed) or is downloaded and stored there. A failed load keeps nothing, so
// the next ask tries again.
class ArtworkImages {
public:
    ArtworkImages(ArtDiskCache &disk, ArtworkDownloads &downloads);

    // The picture when it is decoded already.
    std::optional<QImage> ready(const ArtworkImageKey &key) const;
    Task<std::optional<QImage>> load(ArtworkImageKey key);

private:
    Task<std::optional<QImage>> loadNow(ArtworkImageKey key);
    Task<std::optional<QImage>> loadNetwork(QString url, int widthPx);

    ArtDiskCache &m_disk;
    ArtworkDownloads &m_downloads;
    QCache<QString, QImage> m_images; // cost: kibibytes
    QHash<QString, std::shared_ptr<SingleFlight<std::optional<QImage>>>> m_flights;
    LifeGuard m_life;
};
