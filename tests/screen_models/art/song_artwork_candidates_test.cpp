/*
 * Checks the ordered list of image URLs to try for a song, built from its optional Spotify cover
 * and YouTube link. Size times pixel ratio decides whether the larger variants are put in front.
 */
#include "screen_models/art/song_artwork_candidates.h"

#include <gtest/gtest.h>

TEST(SongArtworkCandidates, BestFirstWithHighResolutionOnlyAbove100Px)
{
    // The two cover URLs differ only in the segment that selects the size; the rest has to survive
    // the swap.
    const QString cover = QStringLiteral("https://i.scdn.co/image/ab67616d00001e02abc123");
    const QString hiCover = QStringLiteral("https://i.scdn.co/image/ab67616d0000b273abc123");
    const QString plainCover = QStringLiteral("https://i.scdn.co/image/plain");
    const QString video = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
    const QString maxres = QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/maxresdefault.jpg");
    const QString medium = QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/mqdefault.jpg");
    struct Case {
        const char *name;
        std::optional<QString> spotify;
        std::optional<QString> youtube;
        double ratio;
        double size;
        QStringList urls;
    };
    // 64 at ratio 2 is 128 px, so maxres leads; 100 at ratio 1 is not above the limit. A cover
    // with no size segment has no larger variant, so it must not be listed twice.
    const std::vector<Case> cases = {
        {"64 px on a 2x screen", std::nullopt, video, 2, 64, {maxres, medium}},
        {"exactly 100 px", std::nullopt, video, 1, 100, {medium}},
        {"both links", cover, video, 1, 190, {hiCover, cover, maxres, medium}},
        {"small Spotify cover", cover, std::nullopt, 1, 36, {cover}},
        {"cover without a size segment once", plainCover, std::nullopt, 2, 64, {plainCover}},
        {"no video id", std::nullopt, QStringLiteral("https://example.com/watch"), 2, 64, {}},
        {"nothing", std::nullopt, std::nullopt, 2, 64, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(songArtworkCandidates(c.spotify, c.youtube, c.ratio, c.size), c.urls) << c.name;
}
