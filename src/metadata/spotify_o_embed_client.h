#pragma once

#include "chart/spotify/spotify_o_embed_metadata.h"
#include "common/async/task.h"

#include <QUrl>
#include <chrono>
#include <optional>
#include <variant>

class Clock;
class QNetworkAccessManager;

// The outcome of one Spotify oEmbed request.
struct SpotifyOEmbedFound {
    SpotifyOEmbedMetadata metadata;
};
// 404 or 410: the track has no metadata, for good.
struct SpotifyOEmbedMissing {};
struct SpotifyOEmbedRateLimited {
    std::optional<std::chrono::seconds> retryAfter;
};
// Any other answer, a transport failure, the time-out, or a body that is too large or not an
// object of texts: worth another try later.
struct SpotifyOEmbedUnavailable {};
using SpotifyOEmbedResult = std::variant<SpotifyOEmbedFound, SpotifyOEmbedMissing, SpotifyOEmbedRateLimited, SpotifyOEmbedUnavailable>;

// One GET of the endpoint with the lookup URL as its "url" query value, within 6 seconds, no
// redirect followed, at most 64 KiB of answer. A thumbnail address is kept only when it is https.
class SpotifyOEmbedClient {
public:
    static constexpr std::chrono::seconds kTimeLimit{6};
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;

    // An empty endpoint answers Unavailable without a request.
    SpotifyOEmbedClient(QNetworkAccessManager &network, Clock &clock, QUrl endpoint);

    // Never fails.
    Task<SpotifyOEmbedResult> fetch(QString lookupUrl);

private:
    QNetworkAccessManager &m_network;
    Clock &m_clock;
    QUrl m_endpoint;
};

// The whole number of seconds of a "retry-after" value, only when above 0.
std::optional<std::chrono::seconds> retryAfterOf(const QByteArray &header);
