/*
 * Each validator trims and bounds its value, then applies the check for its own kind of link, and
 * gives nothing as soon as one step fails.
 */
#include "import/reference_link_validation.h"

#include "chart/spotify/spotify_links.h"
#include "chart/youtube/youtube_links.h"
#include "common/text.h"

#include <QUrl>

namespace {

constexpr qsizetype maxLinkLength = 2048;

std::optional<QString> boundedTrimmed(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    // The limit counts after trimming, so 2048 characters with spaces around them pass and 2049 do
    // not.
    QString trimmed = trimText(*value);
    if (trimmed.isEmpty() || trimmed.size() > maxLinkLength)
        return std::nullopt;
    return trimmed;
}

} // namespace

std::optional<QString> validatedSpotifyLink(const std::optional<QString> &value)
{
    const auto link = boundedTrimmed(value);
    return link ? spotifyOEmbedLookupUrl(*link) : std::nullopt;
}

std::optional<QString> validatedYoutubeLink(const std::optional<QString> &value)
{
    const auto link = boundedTrimmed(value);
    if (!link)
        return std::nullopt;
    // Tried before the playlist, so a link that both helpers accept is stored in its video form.
    if (auto canonical = youtubeCanonicalUrl(*link))
        return canonical;
    if (youtubePlaylistId(*link))
        return link;
    return std::nullopt;
}

std::optional<QString> validatedAudioLink(const std::optional<QString> &value)
{
    const auto link = boundedTrimmed(value);
    if (!link)
        return std::nullopt;
    const QUrl url(*link);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return link;
}
