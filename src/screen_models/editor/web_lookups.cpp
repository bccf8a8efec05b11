/*
 * Turns a song's artist and title into search page addresses for a video site and for a web
 * search. The video path strips noise from both texts, joins what is left and gives no address
 * when nothing remains. The lyrics path only trims its texts and adds fixed search words. Both
 * hand the finished query to one helper, which puts it on the host taken from the endpoints.
 */
#include "screen_models/editor/web_lookups.h"

#include "common/text.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

namespace {

QString cleanYoutubeSearchPart(const QString &part)
{
    static const QRegularExpression featuring(QStringLiteral(R"(\s*\((feat\.?|ft\.?)[^)]*\))"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The tail needs a hyphen before the word, so "Song - Remastered 2011" becomes "Song" while
    // "Remastered" alone stays. The dot also matches line breaks, so the whole rest of the text
    // goes.
    static const QRegularExpression remastered(QStringLiteral(R"(\s*-\s*remastered\b.*$)"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression live(QStringLiteral(R"(\s*-\s*live\b.*$)"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression spaces(QStringLiteral(R"(\s+)"));
    QString text = trimText(part);
    text.remove(featuring);
    text.remove(remastered);
    text.remove(live);
    text.replace(spaces, QStringLiteral(" "));
    return trimText(text);
}

// The host's address with the path and one query item, encoded by QUrl.
QUrl searchPage(const QUrl &host, const QString &path, const QString &key, const QString &query)
{
    QUrl url = host;
    url.setPath(path);
    QUrlQuery items;
    // QUrlQuery leaves a plus sign as it is, and servers commonly read that as a space. Encoding
    // it first keeps a name such as "A+B" whole.
    items.addQueryItem(key, QString(query).replace(u'+', QStringLiteral("%2B")));
    url.setQuery(items);
    return url;
}

} // namespace

QString youtubeSearchQuery(const QString &artist, const QString &title)
{
    QStringList parts;
    // Emptiness is tested after cleaning, so a title that is only "(feat. X)" adds nothing, not
    // even a stray space.
    for (const QString &part : {cleanYoutubeSearchPart(artist), cleanYoutubeSearchPart(title)}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(u' ');
}

std::optional<QUrl> youtubeSearchUrl(const WebLookupEndpoints &endpoints, const QString &artist, const QString &title)
{
    const QString query = youtubeSearchQuery(artist, title);
    if (query.isEmpty())
        return std::nullopt;
    return searchPage(endpoints.videoSearchHost, QStringLiteral("/results"), QStringLiteral("search_query"), query);
}

std::optional<QUrl> lyricsSearchUrl(const WebLookupEndpoints &endpoints, const QString &artist, const QString &title)
{
    const QString trimmedTitle = trimText(title);
    const QString trimmedArtist = trimText(artist);
    if (trimmedTitle.isEmpty() && trimmedArtist.isEmpty())
        return std::nullopt;
    QStringList parts;
    if (!trimmedTitle.isEmpty())
        parts << u'"' + trimmedTitle + u'"';
    if (!trimmedArtist.isEmpty())
        parts << trimmedArtist;
    // Added after the blank check, as these words alone would make any query look filled.
    parts << QStringLiteral("(chords OR chordpro OR lyrics OR genius)");
    return searchPage(endpoints.webSearchHost, QStringLiteral("/search"), QStringLiteral("q"), parts.join(u' '));
}
