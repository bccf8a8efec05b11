#pragma once

#include "metadata/o_embed_endpoints.h"

#include <memory>

class Clock;
class ConcurrencyLimiter;
class OEmbedCacheRepository;
class OEmbedSpotifyMetadataService;
class OEmbedYoutubeMetadataService;
class QNetworkAccessManager;
class SpotifyMetadataService;
class SpotifyOEmbedClient;
class SpotifyOEmbedThrottle;
class YoutubeMetadataService;
class YoutubeOEmbedClient;

// The run's one Spotify and one YouTube metadata service, over one HTTP client and the one
// throttle of every Spotify request (at most 4 at once).
class LinkMetadata {
public:
    static constexpr int kMaxConcurrentSpotifyRequests = 4;

    LinkMetadata(OEmbedCacheRepository &cache, Clock &clock, OEmbedEndpoints endpoints);
    ~LinkMetadata();

    SpotifyMetadataService &spotify();
    YoutubeMetadataService &youtube();
    // Retries what is due, as when the application becomes active again.
    void sweep();

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ConcurrencyLimiter> m_limiter;
    std::unique_ptr<SpotifyOEmbedThrottle> m_throttle;
    std::unique_ptr<SpotifyOEmbedClient> m_spotifyClient;
    std::unique_ptr<YoutubeOEmbedClient> m_youtubeClient;
    std::unique_ptr<OEmbedSpotifyMetadataService> m_spotify;
    std::unique_ptr<OEmbedYoutubeMetadataService> m_youtube;
};
