/*
 * Checks how an artist and a title become a cleaned search text, and then a percent-encoded
 * address on one of the configured hosts. The endpoints are fixed example hosts, so a whole
 * expected address can be compared as a string. An artist and title that leave nothing to search
 * for give no address at all.
 */
#include "screen_models/editor/web_lookups.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const WebLookupEndpoints kLookups{QUrl(QStringLiteral("https://search.example")), QUrl(QStringLiteral("https://video.example")),
                                  QUrl(QStringLiteral("https://guide.example/chordpro/"))};

TEST(WebLookups, YoutubeSearchQueryDropsFeaturingNotesAndRemasterTails)
{
    struct Case {
        const char *artist;
        const char *title;
        const char *query;
    };
    // "Live" goes only as a tail after a dash, so "Live Forever" keeps it. Runs of blanks, tabs
    // included, shrink to one space.
    const Case cases[] = {
        {"The Band", "Song (feat. X) - Remastered 2011", "The Band Song"},
        {"", "Song", "Song"},
        {"  ", " Song (ft Someone) ", "Song"},
        {"Band  (FEAT. Y)", "Tune - LIVE at the Hall", "Band Tune"},
        {"A\t\tB", "Live Forever", "A B Live Forever"},
        {"", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(youtubeSearchQuery(QString::fromUtf8(c.artist), QString::fromUtf8(c.title)), QString::fromUtf8(c.query)) << c.title;
}

TEST(WebLookups, SearchAddressesCarryTheQueryEncoded)
{
    const std::optional<QUrl> video = youtubeSearchUrl(kLookups, QStringLiteral("Tom & Jerry"), QStringLiteral("C# Blues + more"));
    ASSERT_TRUE(video);
    // Left raw, "&" would end the parameter, "#" would start the fragment and "+" could be read as
    // a space.
    EXPECT_EQ(video->toString(QUrl::FullyEncoded),
              QStringLiteral("https://video.example/results?search_query=Tom%20%26%20Jerry%20C%23%20Blues%20%2B%20more"));
    EXPECT_EQ(video->host(), QStringLiteral("video.example"));

    const std::optional<QUrl> lyrics = lyricsSearchUrl(kLookups, QStringLiteral(" Band "), QStringLiteral("A&B #1"));
    ASSERT_TRUE(lyrics);
    EXPECT_EQ(lyrics->toString(QUrl::FullyEncoded),
              QStringLiteral("https://search.example/search?q=%22A%26B%20%231%22%20Band%20(chords%20OR%20chordpro%20OR%20lyrics%20OR%20genius)"));

    // A title that is only a featuring note is cleaned down to nothing.
    EXPECT_FALSE(youtubeSearchUrl(kLookups, QStringLiteral(" "), QStringLiteral("(feat. X)")));
    EXPECT_FALSE(lyricsSearchUrl(kLookups, QStringLiteral(" "), QString()));
}

} // namespace
