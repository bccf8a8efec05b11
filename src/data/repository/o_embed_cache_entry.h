#pragma once

#include "chart/spotify/spotify_o_embed_metadata.h"

#include <QDateTime>
#include <optional>

// A cached oEmbed lookup of a Spotify track link with its failure bookkeeping.
class OEmbedCacheEntry {
public:
    struct Fields {
        std::optional<SpotifyOEmbedMetadata> metadata;
        qint64 failureAttempts = 0;
        std::optional<QDateTime> retryAt;
        bool permanentFailure = false;
    };

    explicit OEmbedCacheEntry(Fields fields) : m(std::move(fields)) {}

    const std::optional<SpotifyOEmbedMetadata> &metadata() const { return m.metadata; }
    qint64 failureAttempts() const { return m.failureAttempts; }
    const std::optional<QDateTime> &retryAt() const { return m.retryAt; }
    bool permanentFailure() const { return m.permanentFailure; }

    // Never with metadata or after a permanent failure; otherwise from the retry time on.
    bool canRetryAt(const QDateTime &now) const
    {
        if (m.metadata || m.permanentFailure)
            return false;
        return !m.retryAt || now >= *m.retryAt;
    }

private:
    Fields m;
};
