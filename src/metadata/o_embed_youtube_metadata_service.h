#pragma once

#include "chart/youtube/youtube_metadata_service.h"
#include "common/async/life_guard.h"
#include "metadata/shared_answer.h"

#include <QHash>

class YoutubeOEmbedClient;

// YouTube video titles and authors over oEmbed, remembered for the run: one request per video, a
// request that fails is forgotten so the next ask tries again, an answer other than 200 (nothing)
// is kept.
class OEmbedYoutubeMetadataService final : public YoutubeMetadataService {
public:
    explicit OEmbedYoutubeMetadataService(YoutubeOEmbedClient &client);
    ~OEmbedYoutubeMetadataService() override;

    Task<std::optional<YoutubeOEmbedMetadata>> resolve(QString link) override;

private:
    using Entry = SharedAnswer<YoutubeOEmbedMetadata>;

    Task<> fetchInto(QString url, Entry entry);

    YoutubeOEmbedClient &m_client;
    QHash<QString, Entry> m_memo;
    LifeGuard m_life;
};
