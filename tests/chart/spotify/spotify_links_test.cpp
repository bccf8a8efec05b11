/*
 * Checks how track IDs are taken from Spotify links and URIs, and which lookup links, deep links
 * and cover addresses are built from them. Link texts are written with host placeholders that are
 * filled in before use, in the expected results as well as in the inputs. A refused text is
 * expected as an empty optional.
 */
#include "chart/spotify/spotify_links.h"

#include "support/known_host_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Expected links carry the same placeholders as the inputs, so they are expanded here too; null
// stands for no result.
std::optional<QString> opt(const char *text)
{
    if (!text)
        return std::nullopt;
    return withKnownHosts(text);
}

} // namespace

TEST(SpotifyLinks, TrackIdsAndLookupLinks)
{
    struct Case {
        const char *text;
        const char *id;
        const char *lookup;
    };
    // A track link is rebuilt from its ID alone, which drops the query and a language segment such
    // as "intl-de". An album link has no track ID but still has a lookup link, so the two results
    // can differ. Hosts match without regard to case, and only whole domain labels count.
    const Case cases[] = {
        {"spotify:track:abc123?si=x", "abc123", "https://{player}/track/abc123"},
        {" https://{player}/track/4uLU6hMCjMI75M1A2tKUQC?si=1 ", "4uLU6hMCjMI75M1A2tKUQC",
         "https://{player}/track/4uLU6hMCjMI75M1A2tKUQC"},
        {"https://{player}/intl-de/track/4uLU6hMCjMI75M1A2tKUQC", "4uLU6hMCjMI75M1A2tKUQC",
         "https://{player}/track/4uLU6hMCjMI75M1A2tKUQC"},
        {"https://SPOTIFY.com/track/xyz", "xyz", "https://{player}/track/xyz"},
        {"https://{player}/album/1DFixLWuPkv3KT3TnV35m3", nullptr,
         "https://{player}/album/1DFixLWuPkv3KT3TnV35m3"},
        {"https://{player}/track/", nullptr, "https://{player}/track/"},
        {"https://evil{spotify}/track/abc", nullptr, nullptr},
        {"https://{spotify}.evil.example/track/abc", nullptr, nullptr},
        {"https://example.com/track/abc", nullptr, nullptr},
        {"ftp://{player}/album/1", nullptr, nullptr},
        {"spotify:album:abc", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const QString text = withKnownHosts(c.text);
        EXPECT_EQ(spotifyTrackIdFrom(text), opt(c.id)) << c.text;
        EXPECT_EQ(spotifyOEmbedLookupUrl(text), opt(c.lookup)) << c.text;
    }
}

TEST(SpotifyLinks, TrackIdsFromLinksArePercentEncodedInBuiltLinks)
{
    const QString link = withKnownHosts("https://{player}/track/a%3Fb%23c%2F..");
    // The ID comes back decoded. Put into a link as it is, its "?" would start a query, its "#" a
    // fragment and its "/" a new path segment, so the builders below have to encode it again.
    EXPECT_EQ(spotifyTrackIdFrom(link), QStringLiteral("a?b#c/.."));
    EXPECT_EQ(spotifyOEmbedLookupUrl(link), withKnownHosts("https://{player}/track/a%3Fb%23c%2F.."));
    EXPECT_EQ(spotifyDeepLinkUri(link)->toString(QUrl::FullyEncoded), QStringLiteral("spotify:track:a%3Fb%23c%2F.."));
}

TEST(SpotifyLinks, DeepLinks)
{
    EXPECT_EQ(spotifyDeepLinkUri(withKnownHosts("https://{player}/track/abc?si=1"))->toString(),
              QStringLiteral("spotify:track:abc"));
    EXPECT_EQ(spotifyDeepLinkUri(withKnownHosts(" https://{player}/album/x "))->toString(),
              withKnownHosts("https://{player}/album/x"));
    // The blank in the host makes the address invalid, so there is no link to open.
    EXPECT_EQ(spotifyDeepLinkUri(QStringLiteral("http://exa mple.com/%%")), std::nullopt);
}

TEST(SpotifyLinks, HiResCoverArt)
{
    // Only the last four characters of the marker change, "1e02" to "b273"; what follows it is
    // kept.
    EXPECT_EQ(spotifyHiResThumbnailUrl(QStringLiteral("https://i.scdn.co/image/ab67616d00001e02ff9ca1")),
              QStringLiteral("https://i.scdn.co/image/ab67616d0000b273ff9ca1"));
    // Only an occurrence followed by a letter or digit is replaced.
    EXPECT_EQ(spotifyHiResThumbnailUrl(QStringLiteral("x/ab67616d00001e02/ab67616d00001e02a")),
              QStringLiteral("x/ab67616d00001e02/ab67616d0000b273a"));
    EXPECT_EQ(spotifyHiResThumbnailUrl(QStringLiteral("https://i.scdn.co/image/other")),
              QStringLiteral("https://i.scdn.co/image/other"));
}
