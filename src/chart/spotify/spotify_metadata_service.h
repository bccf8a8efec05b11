#pragma once

#include "chart/spotify/spotify_o_embed_metadata.h"
#include "common/async/task.h"
#include "common/observable/broadcast.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Looks up the oEmbed metadata of a Spotify track link, from the cache or a throttled fetch.
class SpotifyMetadataService {
public:
    virtual ~SpotifyMetadataService() = default;

    // Nothing when the text is no track link, the track is known to be missing, a retry is
    // deferred or the lookup fails; never an error. Concurrent calls for one URL share a lookup.
    virtual Task<std::optional<SpotifyOEmbedMetadata>> resolve(QString link) = 0;

    // Warms the cache for the links that are Spotify track links; others are skipped.
    virtual void prefetch(QStringList links) = 0;

    // The lookup URLs whose metadata has just been resolved, as sets.
    virtual Broadcast<QSet<QString>> &resolvedUrls() = 0;
};

// In place of the service until reference media lands: resolves nothing and never announces.
class NoSpotifyMetadataService final : public SpotifyMetadataService {
public:
    Task<std::optional<SpotifyOEmbedMetadata>> resolve(QString) override { co_return std::nullopt; }
    void prefetch(QStringList) override {}
    Broadcast<QSet<QString>> &resolvedUrls() override { return m_resolved; }

private:
    Broadcast<QSet<QString>> m_resolved;
};
