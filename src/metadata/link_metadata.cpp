/*
 * Builds and owns the object graph behind link metadata lookups and hands out its two services by
 * reference, so those references are valid only while this object lives. The Spotify side gets a
 * limiter, throttle, client and cache; the YouTube side just a client.
 */
#include "metadata/link_metadata.h"

#include "metadata/concurrency_limiter.h"
#include "metadata/o_embed_spotify_metadata_service.h"
#include "metadata/o_embed_youtube_metadata_service.h"
#include "metadata/spotify_o_embed_throttle.h"
#include "metadata/youtube_o_embed_client.h"

#include <QNetworkAccessManager>

// Members are initialised in the order of their declaration in the header, and later ones hold
// references to earlier ones: limiter before throttle, network before clients, those before
// services. Destruction runs backwards, so the services go first. Reordering the declarations
// would break both.
LinkMetadata::LinkMetadata(OEmbedCacheRepository &cache, Clock &clock, OEmbedEndpoints endpoints)
    : m_network(std::make_unique<QNetworkAccessManager>()), m_limiter(std::make_unique<ConcurrencyLimiter>(kMaxConcurrentSpotifyRequests)),
      m_throttle(std::make_unique<SpotifyOEmbedThrottle>(*m_limiter, clock)),
      m_spotifyClient(std::make_unique<SpotifyOEmbedClient>(*m_network, clock, endpoints.spotify)),
      m_youtubeClient(std::make_unique<YoutubeOEmbedClient>(*m_network, clock, endpoints.youtube)),
      m_spotify(std::make_unique<OEmbedSpotifyMetadataService>(
          OEmbedSpotifyMetadataService::Services{.cache = cache, .client = *m_spotifyClient, .throttle = *m_throttle, .clock = clock},
          QRandomGenerator(QRandomGenerator::system()->generate()))),
      m_youtube(std::make_unique<OEmbedYoutubeMetadataService>(*m_youtubeClient))
{
}

LinkMetadata::~LinkMetadata() = default;

SpotifyMetadataService &LinkMetadata::spotify()
{
    return *m_spotify;
}

YoutubeMetadataService &LinkMetadata::youtube()
{
    return *m_youtube;
}

void LinkMetadata::sweep()
{
    m_spotify->sweep();
}
