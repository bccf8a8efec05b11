/*
 * Gathers the URLs through one lambda that drops absent, empty and repeated ones, so a link helper
 * that yields nothing needs no check at its call.
 */
#include "screen_models/art/song_artwork_candidates.h"

#include "chart/spotify/spotify_links.h"
#include "chart/youtube/youtube_links.h"

namespace {
constexpr double kHiResAbovePx = 100;
}

QStringList songArtworkCandidates(const std::optional<QString> &spotifyArtworkUrl,
                                  const std::optional<QString> &youtubeLink, double devicePixelRatio, double size)
{
    // Strictly above the limit: size 50 at ratio 2 is exactly 100 and skips the large forms, 51
    // asks for them.
    const bool hiRes = size * devicePixelRatio > kHiResAbovePx;
    QStringList urls;
    auto add = [&urls](const std::optional<QString> &url) {
        if (url && !url->isEmpty() && !urls.contains(*url))
            urls << *url;
    };
    if (spotifyArtworkUrl) {
        if (hiRes)
            add(spotifyHiResThumbnailUrl(*spotifyArtworkUrl));
        add(spotifyArtworkUrl);
    }
    if (youtubeLink) {
        if (hiRes)
            add(youtubeThumbnailUrl(*youtubeLink, true));
        add(youtubeThumbnailUrl(*youtubeLink, false));
    }
    return urls;
}
