/*
 * Builds a draft from the text alone and goes on to a metadata service only when the format is a
 * Spotify or YouTube link. The coroutine then waits for that one lookup and makes a new draft from
 * its answer and the link found in the first step.
 */
#include "import/resolved_chart_draft.h"

#include "chart/spotify/spotify_metadata_service.h"
#include "chart/youtube/youtube_links.h"
#include "chart/youtube/youtube_metadata_service.h"
#include "common/text.h"
#include "import/chart_draft.h"

Task<SongDraft> resolveChartDraft(DetectedFormat format, QString text, SpotifyMetadataService &spotify,
                                  YoutubeMetadataService &youtube)
{
    const SongDraft draft = buildChartDraft(format, text);
    switch (format) {
    case DetectedFormat::spotifyLink: {
        const std::optional<SpotifyOEmbedMetadata> metadata = co_await spotify.resolve(draft.details().spotifyUrl.value_or(QString()));
        const QString title = metadata ? metadata->title().value_or(QString()) : QString();
        // Of the first draft only the link is carried over. A video search needs a title to search
        // for, so a lookup without one leaves the suggestion off.
        co_return SongDraft({
            .details = {.title = title, .spotifyUrl = draft.details().spotifyUrl},
            .suggestYoutubeSearch = !trimText(title).isEmpty(),
        });
    }
    case DetectedFormat::youtubeLink: {
        const std::optional<YoutubeOEmbedMetadata> metadata = co_await youtube.resolve(draft.details().youtubeUrl.value_or(QString()));
        // Without metadata the same helper still settles title and artist, from no values.
        const YoutubeTitleArtist named = metadata ? youtubeTitleArtistFrom(metadata->authorName(), metadata->title())
                                                  : youtubeTitleArtistFrom(std::nullopt, std::nullopt);
        co_return SongDraft({.details = {.title = named.title, .artist = named.artist, .youtubeUrl = draft.details().youtubeUrl}});
    }
    default:
        co_return draft;
    }
}
