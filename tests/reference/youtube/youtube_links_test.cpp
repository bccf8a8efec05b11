/*
 * Checks how YouTube links are recognised, reduced to an id and rebuilt as short links and
 * thumbnail addresses, and how a title and artist are drawn from a video's metadata. Most tests
 * are tables that pair an input with its expected result, where a null pointer stands for no
 * result. The last test covers the host comparison, which must accept subdomains without accepting
 * hosts that merely contain the domain's text.
 */
#include "reference/known_hosts.h"
#include "reference/youtube/youtube_links.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Turns a null pointer into an empty optional, so tables can write nullptr for "no result". An
// empty string stays a real value and is not the same.
std::optional<QString> opt(const char *text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

} // namespace

TEST(YoutubeLinks, VideoIdsAndCanonicalShortLinks)
{
    struct Case {
        const char *text;
        const char *id;
        const char *canonical;
    };
    // A "v" value or a youtu.be segment may have any length, as "dQw" shows, but the shorts path
    // wants eleven characters. "videoseries" has exactly eleven and is still refused, because it
    // names a playlist player and not a video. A scheme is required, either http or https in any
    // case, and outer spaces are ignored.
    const Case cases[] = {
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://youtu.be/dQw4w9WgXcQ"},
        {"  https://youtube.com/watch?v=dQw&t=10  ", "dQw", "https://youtu.be/dQw"},
        {"https://youtu.be/abc", "abc", "https://youtu.be/abc"},
        {"HTTP://m.youtube.com/shorts/dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://youtu.be/dQw4w9WgXcQ"},
        {"https://www.youtube-nocookie.com/embed/dQw4w9WgXcQ?rel=0", "dQw4w9WgXcQ", "https://youtu.be/dQw4w9WgXcQ"},
        {"https://music.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://youtu.be/dQw4w9WgXcQ"},
        {"https://www.youtube.com/live/dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://youtu.be/dQw4w9WgXcQ"},
        {"https://www.youtube.com/v/dQw4w9WgXcQ", "dQw4w9WgXcQ", "https://youtu.be/dQw4w9WgXcQ"},
        {"https://m.youtu.be/abc", "abc", "https://youtu.be/abc"},
        {"https://www.youtube.com/shorts/dQw4w9WgXc", nullptr, nullptr},      // ten characters
        {"https://www.youtube.com/embed/videoseries?list=PL1", nullptr, nullptr},
        {"https://www.m.youtube.com/watch?v=dQw", nullptr, nullptr},          // one prefix only
        {"https://youtube.com/watch?v=", nullptr, nullptr},
        {"https://youtube.com/watch", nullptr, nullptr},
        {"https://youtube.com/feed/trending", nullptr, nullptr},
        {"https://youtu.be/", nullptr, nullptr},
        {"ftp://youtube.com/watch?v=dQw", nullptr, nullptr},
        {"youtube.com/watch?v=dQw", nullptr, nullptr},
        {"https://notyoutube.com/watch?v=dQw", nullptr, nullptr},
        {"https://youtube.com.evil.example/watch?v=dQw", nullptr, nullptr},
        {"not a link at all", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(youtubeVideoId(text), opt(c.id)) << c.text;
        EXPECT_EQ(youtubeCanonicalUrl(text), opt(c.canonical)) << c.text;
    }
}

TEST(YoutubeLinks, IdsFromLinksArePercentEncodedInBuiltLinks)
{
    // A "v" value and a short-link segment are taken unchanged, so they may hold anything.
    EXPECT_EQ(youtubeVideoId(QStringLiteral("https://youtube.com/watch?v=a%2Fb%3Fc%23d")), QStringLiteral("a/b?c#d"));
    // The id is decoded to "a/b?c#d" when read and must be encoded again when written. Left raw,
    // the slash would start a new path segment, the question mark a query and the hash a fragment.
    EXPECT_EQ(youtubeCanonicalUrl(QStringLiteral("https://youtube.com/watch?v=a%2Fb%3Fc%23d")),
              QStringLiteral("https://youtu.be/a%2Fb%3Fc%23d"));
    // Dots need no encoding; since the slash stays encoded, "x y/.." remains a single segment.
    EXPECT_EQ(youtubeCanonicalUrl(QStringLiteral("https://youtu.be/x%20y%2F..")), QStringLiteral("https://youtu.be/x%20y%2F.."));
    // The id decodes to "../../admin". With its slashes encoded it stays one segment between "vi"
    // and the file name and cannot move up the path.
    EXPECT_EQ(youtubeThumbnailUrl(QStringLiteral("https://youtube.com/watch?v=..%2F..%2Fadmin")),
              QStringLiteral("https://i.ytimg.com/vi/..%2F..%2Fadmin/mqdefault.jpg"));
}

TEST(YoutubeLinks, Thumbnails)
{
    const QString link = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
    EXPECT_EQ(youtubeThumbnailUrl(link), QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/mqdefault.jpg"));
    // The second argument asks for the large picture; without it the medium one is used.
    EXPECT_EQ(youtubeThumbnailUrl(link, true), QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/maxresdefault.jpg"));
    EXPECT_EQ(youtubeThumbnailUrl(QStringLiteral("https://example.com/x")), std::nullopt);
}

TEST(YoutubeLinks, PlaylistIds)
{
    struct Case {
        const char *text;
        const char *id;
    };
    // The path must be /playlist on a YouTube host. A watch link with a list is not taken as a
    // playlist, the short host has no playlist form, and an empty list value counts as none.
    const Case cases[] = {
        {"https://www.youtube.com/playlist?list=PL123", "PL123"},
        {"https://m.youtube.com/playlist?list=PL123&si=x", "PL123"},
        {"https://music.youtube.com/playlist?list=OLAK5", "OLAK5"},
        {"https://youtube-nocookie.com/playlist?list=PL1", "PL1"},
        {"https://youtu.be/playlist?list=PL123", nullptr},
        {"https://www.youtube.com/playlist", nullptr},
        {"https://www.youtube.com/playlist?list=", nullptr},
        {"https://www.youtube.com/watch?list=PL123", nullptr},
        {"ftp://www.youtube.com/playlist?list=PL123", nullptr},
        {"www.youtube.com/playlist?list=PL123", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(youtubePlaylistId(QString::fromUtf8(c.text)), opt(c.id)) << c.text;
}

TEST(YoutubeLinks, TitleAndArtistFromOEmbed)
{
    struct Case {
        const char *author;
        const char *title;
        const char *artist;
        const char *expectedTitle;
    };
    // A title splits only when text stands on both sides of " - ", and the left part then replaces
    // the channel as artist. " - Song" and "Band -  " lack one side, so they stay whole apart from
    // trimming, and the artist comes from the author, less a " - Topic" or "VEVO" ending. Missing
    // values give empty strings.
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
        EXPECT_EQ(result.artist, QString::fromUtf8(c.artist)) << c.title;
        EXPECT_EQ(result.title, QString::fromUtf8(c.expectedTitle)) << c.title;
    }
}

TEST(KnownHosts, AHostIsWithinADomainOnlyAtALabelBoundary)
{
    // A host matches when it equals the domain or ends with it right after a dot.
    // "evilspotify.com" has the right ending, but a letter stands before it; ".com" is shorter
    // than the domain and must simply give false.
    EXPECT_TRUE(hostIsWithin(u"spotify.com", QLatin1String("spotify.com")));
    EXPECT_TRUE(hostIsWithin(u"open.spotify.com", QLatin1String("spotify.com")));
    EXPECT_FALSE(hostIsWithin(u"evilspotify.com", QLatin1String("spotify.com")));
    EXPECT_FALSE(hostIsWithin(u"spotify.com.evil", QLatin1String("spotify.com")));
    EXPECT_FALSE(hostIsWithin(u".com", QLatin1String("spotify.com")));
}
