/*
 * Checks which playback sources a song offers, which one comes next when cycling, and which one is
 * picked at the start. A source is available through a local file or a link in the song summary,
 * in the fixed order local audio, Spotify, YouTube. The choice also depends on which player
 * already holds the song, and that takes precedence over the links.
 */
#include "records/targets/reference_target.h"

#include <gtest/gtest.h>

namespace {

using T = ReferenceTarget;

// Sets just the links asked for; the id "s1" has to match the one the holding players are tested
// with.
SongSummary songWith(bool audio, bool spotify, bool youtube)
{
    SongSummary::Fields f;
    f.id = QStringLiteral("s1");
    if (audio)
        f.audioUrl = QStringLiteral("https://example.com/a.mp3");
    if (spotify)
        f.spotifyUrl = QStringLiteral("https://open.spotify.com/track/abc");
    if (youtube)
        f.youtubeUrl = QStringLiteral("https://youtu.be/xyz");
    return SongSummary(f);
}

} // namespace

TEST(ReferenceTargets, AvailableInFixedOrderAndBlankLinksDoNotCount)
{
    EXPECT_EQ(availableReferenceTargets(false, songWith(false, false, false)), std::vector<T>{});
    EXPECT_EQ(availableReferenceTargets(true, songWith(false, true, true)), (std::vector<T>{T::localAudio, T::spotify, T::youtube}));
    EXPECT_EQ(availableReferenceTargets(false, songWith(true, false, true)), (std::vector<T>{T::localAudio, T::youtube}));
    // A link made of spaces counts as absent, so no source is offered.
    SongSummary::Fields blank;
    blank.spotifyUrl = QStringLiteral("  ");
    EXPECT_EQ(availableReferenceTargets(false, SongSummary(blank)), std::vector<T>{});
}

TEST(ReferenceTargets, NextWrapsAndNeedsTwo)
{
    const std::vector<T> all{T::localAudio, T::spotify, T::youtube};
    struct Case {
        std::vector<T> list;
        T current;
        T next;
    };
    // A list with fewer than two sources gives none, as there is nothing to switch to. Otherwise
    // the last wraps to the first, and a current source that is not in the list, such as local
    // audio among Spotify and YouTube, also leads to the first.
    const Case cases[] = {
        {{T::youtube}, T::youtube, T::none},
        {{}, T::none, T::none},
        {all, T::none, T::localAudio},
        {all, T::localAudio, T::spotify},
        {all, T::youtube, T::localAudio},
        {{T::spotify, T::youtube}, T::localAudio, T::spotify},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextReferenceTarget(c.list, c.current), c.next);
}

TEST(ReferenceTargets, AHoldingPlayerWinsThenLinksInOrder)
{
    const QString id = QStringLiteral("s1");
    struct Case {
        ReferencePlayerHolds holds;
        bool localFile;
        SongSummary song;
        T expected;
    };
    // The holds are given in the order local audio, Spotify, YouTube, but they win in another
    // order: Spotify beats YouTube, and YouTube beats local audio. Without a hold, a local file or
    // an audio link comes first, then Spotify, then YouTube. In the last row the hold alone gives
    // local audio, with neither file nor audio link.
    const Case cases[] = {
        {{}, false, songWith(false, false, false), T::none},
        {{}, false, songWith(false, false, true), T::youtube},
        {{}, false, songWith(false, true, true), T::spotify},
        {{}, true, songWith(false, true, true), T::localAudio},
        {{}, false, songWith(true, true, false), T::localAudio},
        {{id, std::nullopt, id}, true, songWith(true, true, true), T::youtube},
        {{id, id, id}, true, songWith(true, true, true), T::spotify},
        // Holding another song counts for nothing.
        {{std::nullopt, QStringLiteral("other"), std::nullopt}, false, songWith(false, false, true), T::youtube},
        {{id, std::nullopt, std::nullopt}, false, songWith(false, false, true), T::localAudio},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveReferenceTarget(c.holds, c.localFile, c.song), c.expected);
}
