#pragma once

#include "chart/spotify/spotify_o_embed_metadata.h"
#include "common/async/task.h"
#include "data/repository/o_embed_cache_entry.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The cache of Spotify oEmbed lookups by lookup URL; the caller computes attempts and retry times.
class OEmbedCacheRepository {
public:
    virtual ~OEmbedCacheRepository() = default;

    virtual Task<std::optional<OEmbedCacheEntry>> getEntry(QString url) = 0;
    // Stores the metadata and clears every failure.
    virtual Task<> put(SpotifyOEmbedMetadata metadata) = 0;
    virtual Task<> recordFailure(QString url, qint64 attempts, QDateTime failedAt, bool permanent,
                                 std::optional<QDateTime> retryAt) = 0;
};
