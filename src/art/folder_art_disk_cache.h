#pragma once

#include "art/art_disk_cache.h"

#include <QTemporaryDir>
#include <memory>

class Clock;

// The artwork cache in an "art_cache" folder of a temporary folder made for this run and removed
// when the cache goes. A file read more than 12 hours after it was last touched is touched again.
class FolderArtDiskCache final : public ArtDiskCache {
public:
    explicit FolderArtDiskCache(Clock &clock);

    Task<std::optional<QString>> cachedFile(QString url) override;
    Task<> put(QString url, QByteArray bytes) override;
    Task<> remove(QString url) override;

    // The folder, or none when the temporary folder could not be made.
    std::optional<QString> folder() const;

private:
    Clock &m_clock;
    std::unique_ptr<QTemporaryDir> m_root;
};
