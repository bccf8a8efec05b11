#pragma once

#include "data/art/art_disk_cache.h"

#include <optional>

class Clock;

// The artwork cache in the "art_cache" folder of the data directory, a folder only this user may
// enter. Until initArtDiskCache made it, and when it could not, every operation does nothing.
// The file work runs on short-lived workers; a file read more than 12 hours after it was last
// touched is touched again, so the trim knows what was used lately.
class FolderArtDiskCache final : public ArtDiskCache {
public:
    explicit FolderArtDiskCache(Clock &clock);

    // Creates the folder with its parents; on failure there is no cache for the run. Never fails.
    void initArtDiskCache(const QString &dataDirectory);

    Task<std::optional<QString>> cachedFile(QString url) override;
    Task<> put(QString url, QByteArray bytes) override;
    Task<> remove(QString url) override;
    Task<int> sweep() override;

    const std::optional<QString> &folder() const { return m_folder; }

private:
    std::optional<QString> pathFor(const QString &url) const;

    Clock &m_clock;
    std::optional<QString> m_folder;
    // Tells apart the temporary files of writes started in the same microsecond.
    quint64 m_writes = 0;
};
