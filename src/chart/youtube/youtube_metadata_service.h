#pragma once

#include "chart/youtube/youtube_o_embed_metadata.h"
#include "common/async/task.h"

#include <QString>
#include <optional>

// Fetches the oEmbed title and author of a YouTube video link.
class YoutubeMetadataService {
public:
    virtual ~YoutubeMetadataService() = default;

    // Nothing when the text is no video link or the fetch fails; never an error. Concurrent
    // calls for one video share a fetch; a failed fetch is forgotten.
    virtual Task<std::optional<YoutubeOEmbedMetadata>> resolve(QString link) = 0;
};

// In place of the service until reference media lands: resolves nothing.
class NoYoutubeMetadataService final : public YoutubeMetadataService {
public:
    Task<std::optional<YoutubeOEmbedMetadata>> resolve(QString) override { co_return std::nullopt; }
};
