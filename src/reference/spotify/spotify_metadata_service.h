#pragma once

#include "common/async/task.h"
#include "reference/spotify/spotify_o_embed_metadata.h"

#include <QString>
#include <optional>

// Looks up the oEmbed metadata of a Spotify track link, from the cache or a throttled fetch.
class SpotifyMetadataService {
public:
    virtual ~SpotifyMetadataService() = default;

    // Nothing when the text is no track link, the track is known to be missing, a retry is
    // deferred or the lookup fails; never an error. Concurrent calls for one URL share a lookup.
    virtual Task<std::optional<SpotifyOEmbedMetadata>> resolve(QString link) = 0;
};
