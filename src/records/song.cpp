/*
 * Derives new songs and summaries from an existing song, which stays unchanged. copyWith changes
 * chosen fields one at a time, whereas withDetails swaps the whole block of details.
 */
#include "records/song.h"

Song Song::copyWith(const SongChanges &changes) const
{
    Fields next = m;
    next.details.title = changedOr(changes.title, m.details.title);
    next.details.artist = changedOr(changes.artist, m.details.artist);
    next.details.songKey = changes.songKey.applyTo(m.details.songKey);
    next.details.tempo = changes.tempo.applyTo(m.details.tempo);
    next.details.tags = changedOr(changes.tags, m.details.tags);
    next.details.chordproBody = changedOr(changes.chordproBody, m.details.chordproBody);
    next.details.spotifyUrl = changes.spotifyUrl.applyTo(m.details.spotifyUrl);
    next.details.audioUrl = changes.audioUrl.applyTo(m.details.audioUrl);
    next.details.youtubeUrl = changes.youtubeUrl.applyTo(m.details.youtubeUrl);
    // No time advances by itself: a caller that changes the title or chart must also pass
    // updatedAt, and chartUpdatedAt where it applies.
    next.updatedAt = changedOr(changes.updatedAt, m.updatedAt);
    next.updatedBy = changedOr(changes.updatedBy, m.updatedBy);
    next.chartUpdatedAt = changes.chartUpdatedAt.applyTo(m.chartUpdatedAt);
    next.deleted = changedOr(changes.deleted, m.deleted);
    return Song(std::move(next));
}

// An unset optional in the argument clears that field, where copyWith would keep it. Update time,
// updater and all else outside the details stay as they were.
Song Song::withDetails(SongDetails details) const
{
    Fields next = m;
    next.details = std::move(details);
    return Song(std::move(next));
}

// Leaves out the band, the chart body, auto-scroll, updater, chart time and deleted mark; code
// that needs those must keep the Song.
SongSummary Song::toSummary() const
{
    return SongSummary({
        .id = m.id,
        .title = m.details.title,
        .artist = m.details.artist,
        .songKey = m.details.songKey,
        .tempo = m.details.tempo,
        .tags = m.details.tags,
        .durationSeconds = m.durationSeconds,
        .spotifyUrl = m.details.spotifyUrl,
        .audioUrl = m.details.audioUrl,
        .youtubeUrl = m.details.youtubeUrl,
        .chartIsPdf = m.chartIsPdf,
        .updatedAt = m.updatedAt,
    });
}
