/*
 * Asks the oEmbed endpoint about one video and turns a 200 answer into its title and author name,
 * with the request's time and size limits applied by the shared HTTP helper.
 */
#include "metadata/youtube_o_embed_client.h"

#include "common/errors.h"
#include "metadata/o_embed_json.h"
#include "signin/http_exchange.h"

#include <QNetworkRequest>

YoutubeOEmbedClient::YoutubeOEmbedClient(QNetworkAccessManager &network, Clock &clock, QUrl endpoint)
    : m_network(network), m_clock(clock), m_endpoint(std::move(endpoint))
{
}

Task<std::optional<YoutubeOEmbedMetadata>> YoutubeOEmbedClient::fetch(QString canonicalUrl)
{
    // Checked at each fetch, so a client can be constructed without an endpoint.
    if (m_endpoint.isEmpty())
        throw StateError(QStringLiteral("no YouTube oEmbed endpoint"));
    const QUrl address = oEmbedRequestUrl(m_endpoint, canonicalUrl, true);
    Task<HttpAnswer> exchange = sendCappedWithin(m_network, QNetworkRequest(address), std::nullopt, m_clock, kTimeLimit, HttpAnswerCap{kMaxBodyBytes});
    const HttpAnswer answer = co_await exchange;
    // The status is tested before the body is parsed, so an error page gives none rather than a
    // FormatError.
    if (answer.status != 200)
        co_return std::nullopt;
    const auto texts = oEmbedTexts(answer.body, {"title", "author_name"});
    if (!texts)
        throw FormatError(QStringLiteral("YouTube oEmbed answer is not an object of texts"));
    co_return YoutubeOEmbedMetadata({oEmbedText(*texts, "title"), oEmbedText(*texts, "author_name")});
}
