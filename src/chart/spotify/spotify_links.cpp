/*
 * Turns text into Spotify track ids, links and cover art addresses. The text is trimmed, tried as
 * a track URI and then as a link on the Spotify domain. The lookup and deep-link functions build
 * on the id found that way and otherwise fall back to the link as given.
 */
#include "chart/spotify/spotify_links.h"

#include "chart/links/known_hosts.h"
#include "chart/links/link_parts.h"
#include "common/text.h"

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

// The id of a "spotify:track:<id>" URI; whatever follows the id is ignored.
std::optional<QString> trackIdOfUri(const QString &trimmed)
{
    static const QString prefix = QStringLiteral("spotify:track:");
    if (!trimmed.startsWith(prefix))
        return std::nullopt;
    qsizetype end = prefix.size();
    while (end < trimmed.size() && isAsciiLetterOrDigit(trimmed[end]))
        ++end;
    // A bare prefix gives no id. In "spotify:track:abc?si=1" the scan stops at "?" and the id is
    // "abc".
    if (end == prefix.size())
        return std::nullopt;
    return trimmed.mid(prefix.size(), end - prefix.size());
}

bool isSpotifyHost(const QUrl &url)
{
    return hostIsWithin(url.host().toLower(), knownHosts::spotifyDomain);
}

} // namespace

std::optional<QString> spotifyTrackIdFrom(const QString &text)
{
    const QString trimmed = trimText(text);
    if (auto id = trackIdOfUri(trimmed))
        return id;
    const auto url = parseLink(trimmed);
    if (!url || !isSpotifyHost(*url))
        return std::nullopt;
    const QStringList segments = pathSegmentsOf(*url);
    // The segment may stand anywhere in the path, so "/intl-de/track/abc" gives "abc" just as
    // "/track/abc" does.
    const qsizetype track = segments.indexOf(QStringLiteral("track"));
    if (track < 0 || track + 1 >= segments.size() || segments[track + 1].isEmpty())
        return std::nullopt;
    return segments[track + 1];
}

std::optional<QString> spotifyOEmbedLookupUrl(const QString &text)
{
    const QString trimmed = trimText(text);
    if (const auto id = spotifyTrackIdFrom(trimmed))
        return QStringLiteral("https://") + knownHosts::spotifyWebPlayer + QStringLiteral("/track/")
            + encodedLinkPart(*id);
    const auto url = parseLink(trimmed);
    if (url && isWebScheme(*url) && isSpotifyHost(*url))
        return trimmed;
    return std::nullopt;
}

std::optional<QUrl> spotifyDeepLinkUri(const QString &text)
{
    if (const auto id = spotifyTrackIdFrom(text))
        return QUrl(QStringLiteral("spotify:track:") + encodedLinkPart(*id), QUrl::StrictMode);
    // Without a track id, text that parses as a link comes back whatever its host or scheme.
    return parseLink(trimText(text));
}

QString spotifyHiResThumbnailUrl(const QString &coverArtUrl)
{
    static const QString lowRes = QStringLiteral("ab67616d00001e02");
    static const QString hiRes = QStringLiteral("ab67616d0000b273");
    // Swaps the first marker that a letter or digit follows. One at the very end or before a "/"
    // is passed over, and without a match the address comes back unchanged.
    for (qsizetype at = coverArtUrl.indexOf(lowRes); at >= 0; at = coverArtUrl.indexOf(lowRes, at + 1)) {
        const qsizetype after = at + lowRes.size();
        if (after < coverArtUrl.size() && isAsciiLetterOrDigit(coverArtUrl[after])) {
            QString result = coverArtUrl;
            return result.replace(at, lowRes.size(), hiRes);
        }
    }
    return coverArtUrl;
}
