/*
 * Covers what is derived from YouTube links: video and playlist IDs, canonical short links,
 * thumbnail addresses, and the title and artist read from oEmbed data. The tables run from
 * accepted links to near misses, with hosts written as placeholders that are expanded first. The
 * last test checks the domain comparison on its own, with plain host names.
 */
#include "chart/links/known_hosts.h"
#include "chart/youtube/youtube_links.h"

#include "support/known_host_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Null in a table means that no value is expected or given; other texts get their host
// placeholders filled in.
std::optional<QString> opt(const char *text)
{
    if (!text)
        return std::nullopt;
    return withKnownHosts(text);
}

} // namespace

TEST(YoutubeLinks, VideoIdsAndCanonicalShortLinks)
{
    struct Case {
        const char *text;
        const char *id;
        const char *canonical;
    };
    const Case cases[] = {
        {"https://www.{youtube}/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://{short}/dQw4w9WgXcQ"},
        {"  https://{youtube}/watch?v=dQw&t=10  ", "dQw", "https://{short}/dQw"},
        {"https://{short}/abc", "abc", "https://{short}/abc"},
        {"HTTP://m.{youtube}/shorts/dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://{short}/dQw4w9WgXcQ"},
        {"https://www.{nocookie}/embed/dQw4w9WgXcQ?rel=0", "dQw4w9WgXcQ", "https://{short}/dQw4w9WgXcQ"},
        {"https://{music}/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://{short}/dQw4w9WgXcQ"},
        {"https://www.{youtube}/live/dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://{short}/dQw4w9WgXcQ"},
        {"https://www.{youtube}/v/dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://{short}/dQw4w9WgXcQ"},
        {"https://m.{short}/abc", "abc", "https://{short}/abc"},
        {"https://www.{youtube}/shorts/dQw4w9WgXc", nullptr, nullptr},      // ten characters
        {"https://www.{youtube}/embed/videoseries?list=PL1", nullptr, nullptr},
        {"https://www.m.{youtube}/watch?v=dQw", nullptr, nullptr},          // one prefix only
        {"https://{youtube}/watch?v=", nullptr, nullptr},
        {"https://{youtube}/watch", nullptr, nullptr},
        {"https://{youtube}/feed/trending", nullptr, nullptr},
        {"https://{short}/", nullptr, nullptr},
        {"ftp://{youtube}/watch?v=dQw", nullptr, nullptr},
        {"{youtube}/watch?v=dQw", nullptr, nullptr},
        {"https://not{youtube}/watch?v=dQw", nullptr, nullptr},
        {"https://{youtube}.evil.example/watch?v=dQw", nullptr, nullptr},
        {"not a link at all", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const QString text = withKnownHosts(c.text);
        EXPECT_EQ(youtubeVideoId(text), opt(c.id)) << c.text;
        // Every accepted form leads to the same short link, so two links to one video can be
        // compared by their canonical form; extra parameters such as "t=10" are lost.
        EXPECT_EQ(youtubeCanonicalUrl(text), opt(c.canonical)) << c.text;
    }
}

TEST(YoutubeLinks, IdsFromLinksArePercentEncodedInBuiltLinks)
{
    // A "v" value and a short-link segment are taken unchanged, so they may hold anything.
    EXPECT_EQ(youtubeVideoId(withKnownHosts("https://{youtube}/watch?v=a%2Fb%3Fc%23d")), QStringLiteral("a/b?c#d"));
    EXPECT_EQ(youtubeCanonicalUrl(withKnownHosts("https://{youtube}/watch?v=a%2Fb%3Fc%23d")),
              withKnownHosts("https://{short}/a%2Fb%3Fc%23d"));
    EXPECT_EQ(youtubeCanonicalUrl(withKnownHosts("https://{short}/x%20y%2F..")), withKnownHosts("https://{short}/x%20y%2F.."));
    // The decoded ID is "../../admin". With its slashes encoded again it stays one path segment
    // between "vi" and the picture name; raw slashes would make the address point to another path.
    EXPECT_EQ(youtubeThumbnailUrl(withKnownHosts("https://{youtube}/watch?v=..%2F..%2Fadmin")),
              withKnownHosts("https://{image}/vi/..%2F..%2Fadmin/mqdefault.jpg"));
}

TEST(YoutubeLinks, Thumbnails)
{
    const QString link = withKnownHosts("https://{short}/dQw4w9WgXcQ");
    EXPECT_EQ(youtubeThumbnailUrl(link), withKnownHosts("https://{image}/vi/dQw4w9WgXcQ/mqdefault.jpg"));
    // The second argument asks for the larger picture; only the file name changes, and the ID is
    // handled the same way.
    EXPECT_EQ(youtubeThumbnailUrl(link, true), withKnownHosts("https://{image}/vi/dQw4w9WgXcQ/maxresdefault.jpg"));
    EXPECT_EQ(youtubeThumbnailUrl(QStringLiteral("https://example.com/x")), std::nullopt);
}

TEST(YoutubeLinks, PlaylistIds)
{
    struct Case {
        const char *text;
        const char *id;
    };
    // Both host and path count: the short host has no playlist page here, and a "list" parameter
    // on /watch belongs to a video link, so neither gives an ID. A link without a scheme is
    // refused as well.
    const Case cases[] = {
        {"https://www.{youtube}/playlist?list=PL123", "PL123"},
        {"https://m.{youtube}/playlist?list=PL123&si=x", "PL123"},
        {"https://{music}/playlist?list=OLAK5", "OLAK5"},
        {"https://{nocookie}/playlist?list=PL1", "PL1"},
        {"https://{short}/playlist?list=PL123", nullptr},
        {"https://www.{youtube}/playlist", nullptr},
        {"https://www.{youtube}/playlist?list=", nullptr},
        {"https://www.{youtube}/watch?list=PL123", nullptr},
        {"ftp://www.{youtube}/playlist?list=PL123", nullptr},
        {"www.{youtube}/playlist?list=PL123", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(youtubePlaylistId(withKnownHosts(c.text)), opt(c.id)) << c.text;
}

TEST(YoutubeLinks, TitleAndArtistFromOEmbed)
{
    struct Case {
        const char *author;
        const char *title;
        const char *artist;
        const char *expectedTitle;
    };
    // Both texts are trimmed before the title is split at " - ". So " - Song" becomes "- Song" and
    // "Band -  " becomes "Band -", neither of which still holds the separator, and the artist
    // comes from the author. There a trailing " - Topic" or "VEVO" is cut off. When the title does
    // split, as in the first row, the author is ignored.
    const Case cases[] = {
        {"Channel", "Band - Song (Official Video)", "Band", "Song (Official Video)"},
        {"Band - Topic", " - Song", "Band", "- Song"},
        {"BandVEVO", "Song", "Band", "Song"},
        {"  Band - Topic  ", "  Song  ", "Band", "Song"},
        {"Someone", "Band -  ", "Someone", "Band -"},
        {nullptr, nullptr, "", ""},
    };
    for (const Case &c : cases) {
        const YoutubeTitleArtist result = youtubeTitleArtistFrom(opt(c.author), opt(c.title));
        // QString treats null and empty as equal, so the row without author and title accepts
        // either.
        EXPECT_EQ(result.artist, QString::fromUtf8(c.artist)) << c.title;
        EXPECT_EQ(result.title, QString::fromUtf8(c.expectedTitle)) << c.title;
    }
}

TEST(KnownHosts, AHostIsWithinADomainOnlyAtALabelBoundary)
{
    const QLatin1String domain("example.com");
    EXPECT_TRUE(hostIsWithin(u"example.com", domain));
    EXPECT_TRUE(hostIsWithin(u"open.example.com", domain));
    // The host ends with the domain's text, but no dot stands before it; "open.example.com" has
    // that dot.
    EXPECT_FALSE(hostIsWithin(u"evilexample.com", domain));
    EXPECT_FALSE(hostIsWithin(u"example.com.evil", domain));
    // A host shorter than the domain must simply fail to match, even where it is the domain's own
    // ending; the same holds for the empty host.
    EXPECT_FALSE(hostIsWithin(u".com", domain));
    EXPECT_FALSE(hostIsWithin(u"", domain));
}
