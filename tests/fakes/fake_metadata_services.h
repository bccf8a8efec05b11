#pragma once

#include "chart/spotify/spotify_metadata_service.h"
#include "chart/youtube/youtube_metadata_service.h"
#include "support/gate.h"

#include <QHash>

// Link metadata by link text; an unknown link resolves to nothing. Counts the calls, records the
// prefetched links, and announces resolved lookup URLs when the test publishes them.
class FakeSpotifyMetadataService final : public SpotifyMetadataService {
public:
    QHash<QString, SpotifyOEmbedMetadata> answers;
    int calls = 0;
    QList<QStringList> prefetched;
    Broadcast<QSet<QString>> resolved;
    std::optional<Gate> held; // while set, answers wait for it

    void prefetch(QStringList links) override { prefetched << links; }
    Broadcast<QSet<QString>> &resolvedUrls() override { return resolved; }

    Task<std::optional<SpotifyOEmbedMetadata>> resolve(QString link) override
    {
        ++calls;
        if (held) {
            Gate gate = *held;
            co_await gate;
        }
        auto it = answers.constFind(link);
        co_return it == answers.constEnd() ? std::nullopt : std::optional<SpotifyOEmbedMetadata>(*it);
    }
};

class FakeYoutubeMetadataService final : public YoutubeMetadataService {
public:
    QHash<QString, YoutubeOEmbedMetadata> answers;
    int calls = 0;

    Task<std::optional<YoutubeOEmbedMetadata>> resolve(QString link) override
    {
        ++calls;
        auto it = answers.constFind(link);
        co_return it == answers.constEnd() ? std::nullopt : std::optional<YoutubeOEmbedMetadata>(*it);
    }
};
