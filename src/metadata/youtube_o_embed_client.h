#pragma once

#include "chart/youtube/youtube_o_embed_metadata.h"
#include "common/async/task.h"

#include <QUrl>
#include <chrono>
#include <optional>

class Clock;
class QNetworkAccessManager;

// One GET of the endpoint with the canonical video link as "url" and "format" json, within 6
// seconds, no redirect followed, at most 64 KiB of answer.
class YoutubeOEmbedClient {
public:
    static constexpr std::chrono::seconds kTimeLimit{6};
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;

    YoutubeOEmbedClient(QNetworkAccessManager &network, Clock &clock, QUrl endpoint);

    // None for any answer but 200; fails on a transport failure, the time-out, a body too large or
    // not an object of texts, and without an endpoint.
    Task<std::optional<YoutubeOEmbedMetadata>> fetch(QString canonicalUrl);

private:
    QNetworkAccessManager &m_network;
    Clock &m_clock;
    QUrl m_endpoint;
};
