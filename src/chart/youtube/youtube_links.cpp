/*
 * Reads video and playlist ids out of web links and builds short links and thumbnail addresses
 * from them. The host is reduced to a small enum, which then decides whether the id is looked for
 * in the path or the query. Both link builders go through youtubeVideoId(), so text it rejects
 * yields no link. Splitting a video title into artist and title is separate and works on plain
 * text.
 */
#include "chart/youtube/youtube_links.h"

#include "chart/links/known_hosts.h"
#include "chart/links/link_parts.h"
#include "common/text.h"

namespace {

enum class YoutubeHost { none, main, music, shortLink };

YoutubeHost normalizedHost(const QUrl &url)
{
    QString host = url.host().toLower();
    // One prefix at most is dropped: "m.youtube.com" becomes "youtube.com". "music.youtube.com" is
    // left whole, since its "m" is not followed by a dot.
    if (host.startsWith(u"www."))
        host.remove(0, 4);
    else if (host.startsWith(u"m."))
        host.remove(0, 2);
    if (host == knownHosts::youtubeMain || host == knownHosts::youtubePrivacyEmbed)
        return YoutubeHost::main;
    if (host == knownHosts::youtubeMusic)
        return YoutubeHost::music;
    if (host == knownHosts::youtubeShortLink)
        return YoutubeHost::shortLink;
    return YoutubeHost::none;
}

bool hasVideoIdShape(const QString &segment)
{
    // "videoseries" has eleven letters and would pass the character test, but "/embed/videoseries"
    // is the playlist player, not a video.
    if (segment.size() != 11 || segment == u"videoseries")
        return false;
    for (QChar c : segment) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
            || u == u'_' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<QUrl> webLink(const QString &text)
{
    const auto url = parseLink(trimText(text));
    if (!url || !isWebScheme(*url))
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QString> youtubeVideoId(const QString &text)
{
    const auto url = webLink(text);
    if (!url)
        return std::nullopt;
    const YoutubeHost host = normalizedHost(*url);
    if (host == YoutubeHost::none)
        return std::nullopt;
    const QStringList segments = pathSegmentsOf(*url);
    std::optional<QString> id;
    // Short links carry the id as the first path segment and watch pages carry it in "v"; both are
    // taken as they stand if not empty. The shape test applies to the path forms further down.
    if (host == YoutubeHost::shortLink) {
        if (!segments.isEmpty())
            id = segments.first();
    } else if (url->path() == u"/watch") {
        id = queryParameter(*url, QStringLiteral("v"));
    } else if (segments.size() >= 2) {
        static const QStringList kinds = {QStringLiteral("shorts"), QStringLiteral("embed"),
                                          QStringLiteral("live"), QStringLiteral("v")};
        if (kinds.contains(segments[0]) && hasVideoIdShape(segments[1]))
            id = segments[1];
    }
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

std::optional<QString> youtubeCanonicalUrl(const QString &text)
{
    const auto id = youtubeVideoId(text);
    if (!id)
        return std::nullopt;
    return QStringLiteral("https://") + knownHosts::youtubeShortLink + u'/' + encodedLinkPart(*id);
}

std::optional<QString> youtubePlaylistId(const QString &text)
{
    const auto url = webLink(text);
    if (!url)
        return std::nullopt;
    const YoutubeHost host = normalizedHost(*url);
    // Short links name videos, so they are turned away here even if they carry a "list" parameter.
    if ((host != YoutubeHost::main && host != YoutubeHost::music) || url->path() != u"/playlist")
        return std::nullopt;
    const auto list = queryParameter(*url, QStringLiteral("list"));
    if (!list || list->isEmpty())
        return std::nullopt;
    return list;
}

std::optional<QString> youtubeThumbnailUrl(const QString &text, bool hiRes)
{
    const auto id = youtubeVideoId(text);
    if (!id)
        return std::nullopt;
    return QStringLiteral("https://") + knownHosts::youtubeImage + QStringLiteral("/vi/")
        + encodedLinkPart(*id) + (hiRes ? QStringLiteral("/maxresdefault.jpg") : QStringLiteral("/mqdefault.jpg"));
}

YoutubeTitleArtist youtubeTitleArtistFrom(const std::optional<QString> &authorName,
                                          const std::optional<QString> &title)
{
    const QString t = trimText(title.value_or(QString()));
    // The first separator splits, so "Band - Song - Live" gives the artist "Band" and the title
    // "Song - Live".
    const qsizetype separator = t.indexOf(QStringLiteral(" - "));
    if (separator > 0) {
        const QString artist = trimText(QStringView(t).left(separator));
        const QString rest = trimText(QStringView(t).mid(separator + 3));
        if (!artist.isEmpty() && !rest.isEmpty())
            return {artist, rest};
    }
    QString channel = trimText(authorName.value_or(QString()));
    // The order matters: "BandVEVO - Topic" loses its 8-unit ending first, which exposes "VEVO" to
    // the next test and leaves "Band".
    if (channel.endsWith(QStringLiteral(" - Topic")))
        channel = trimText(QStringView(channel).chopped(8));
    if (channel.endsWith(QStringLiteral("VEVO")))
        channel = trimText(QStringView(channel).chopped(4));
    return {channel, t};
}
