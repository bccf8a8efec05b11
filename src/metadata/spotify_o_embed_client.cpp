/*
 * Sends one Spotify oEmbed request and sorts its outcome into found, missing, rate limited or
 * unavailable. The caller bases its retry policy on that choice, so doubtful answers go to
 * unavailable, which can be retried, and not to missing, which is final.
 */
#include "metadata/spotify_o_embed_client.h"

#include "metadata/o_embed_json.h"
#include "signin/http_exchange.h"

#include <QNetworkRequest>

namespace {

// Artwork is only ever fetched over https.
std::optional<QString> httpsOnly(std::optional<QString> address)
{
    // Only the address is dropped; title and provider are still used.
    if (address && QUrl(*address).scheme() != QLatin1String("https"))
        return std::nullopt;
    return address;
}

} // namespace

// "120" gives 120 seconds. An empty header, "0", a negative number or a date gives nothing, which
// leaves the wait to the caller.
std::optional<std::chrono::seconds> retryAfterOf(const QByteArray &header)
{
    bool ok = false;
    const qint64 seconds = header.trimmed().toLongLong(&ok);
    return ok && seconds > 0 ? std::optional<std::chrono::seconds>(seconds) : std::nullopt;
}

SpotifyOEmbedClient::SpotifyOEmbedClient(QNetworkAccessManager &network, Clock &clock, QUrl endpoint)
    : m_network(network), m_clock(clock), m_endpoint(std::move(endpoint))
{
}

Task<SpotifyOEmbedResult> SpotifyOEmbedClient::fetch(QString lookupUrl)
{
    if (m_endpoint.isEmpty())
        co_return SpotifyOEmbedUnavailable{};
    const QUrl address = oEmbedRequestUrl(m_endpoint, lookupUrl, false);
    HttpAnswer answer;
    try {
        Task<HttpAnswer> exchange = sendCappedWithin(m_network, QNetworkRequest(address), std::nullopt, m_clock, kTimeLimit, HttpAnswerCap{kMaxBodyBytes});
        answer = co_await exchange;
    } catch (...) {
        // A failed exchange becomes a result here, so the caller counts it towards its streak of
        // unavailable answers.
        co_return SpotifyOEmbedUnavailable{};
    }
    if (answer.status == 429)
        co_return SpotifyOEmbedRateLimited{retryAfterOf(answer.retryAfter)};
    // A portal's redirect, a proxy's or a server's refusal says nothing about the track.
    if (answer.status == 404 || answer.status == 410)
        co_return SpotifyOEmbedMissing{};
    // Tested after the specific codes, so this takes what is left, redirects included.
    if (answer.status != 200)
        co_return SpotifyOEmbedUnavailable{};
    const auto texts = oEmbedTexts(answer.body, {"title", "thumbnail_url", "provider_name"});
    // A named entry that isn't a text makes the answer unavailable, while one that is absent still
    // counts as found, with that field empty.
    if (!texts)
        co_return SpotifyOEmbedUnavailable{};
    co_return SpotifyOEmbedFound{SpotifyOEmbedMetadata({lookupUrl, oEmbedText(*texts, "title"), httpsOnly(oEmbedText(*texts, "thumbnail_url")),
                                                         oEmbedText(*texts, "provider_name")})};
}
