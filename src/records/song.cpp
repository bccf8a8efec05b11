#include "records/song.h"

Song Song::copyWith(const SongChanges &changes) const
{
    Fields next = m;
    next.title = changedOr(changes.title, m.title);
    next.artist = changedOr(changes.artist, m.artist);
    next.songKey = changes.songKey.applyTo(m.songKey);
    next.tempo = changes.tempo.applyTo(m.tempo);
    next.tags = changedOr(changes.tags, m.tags);
    next.chordproBody = changedOr(changes.chordproBody, m.chordproBody);
    next.spotifyUrl = changes.spotifyUrl.applyTo(m.spotifyUrl);
    next.audioUrl = changes.audioUrl.applyTo(m.audioUrl);
    next.youtubeUrl = changes.youtubeUrl.applyTo(m.youtubeUrl);
    next.updatedAt = changedOr(changes.updatedAt, m.updatedAt);
    next.updatedBy = changedOr(changes.updatedBy, m.updatedBy);
    next.chartUpdatedAt = changes.chartUpdatedAt.applyTo(m.chartUpdatedAt);
    next.deleted = changedOr(changes.deleted, m.deleted);
    return Song(std::move(next));
}

SongSummary Song::toSummary() const
{
    return SongSummary({
        .id = m.id,
        .title = m.title,
        .artist = m.artist,
        .songKey = m.songKey,
        .tempo = m.tempo,
        .tags = m.tags,
        .durationSeconds = m.durationSeconds,
        .spotifyUrl = m.spotifyUrl,
        .audioUrl = m.audioUrl,
        .youtubeUrl = m.youtubeUrl,
        .chartIsPdf = m.chartIsPdf,
        .updatedAt = m.updatedAt,
    });
}
