#include "sync/synced_song_local_edit.h"

#include "db/records/field_times.h"
#include "db/records/sync_field_maps.h"
#include "repository/song_repository.h"
#include "sync/local_edit_merge.h"
#include "sync/song_conflict_copies.h"
#include "sync/sync_fields.h"

namespace {

QString chartOf(const Json &fields)
{
    const Json &chart = fieldValue(fields, "chordproBody");
    return chart.is_string() ? fromStdString(chart.get<std::string>()) : QString();
}

} // namespace

SyncedSongLocalEdit::SyncedSongLocalEdit(SongRepository &songs, SongConflictCopies &conflicts, const Clock &clock)
    : m_songs(songs), m_conflicts(conflicts), m_clock(clock)
{
}

Task<Song> SyncedSongLocalEdit::updateLocalEdit(Song before, Song edited)
{
    SongRepository &songs = m_songs;
    SongConflictCopies &conflicts = m_conflicts;
    const QDateTime now = wholeSecondNow(m_clock);
    const std::optional<Song> current = co_await songs.getById(before.id());
    if (!current) {
        Song stamped = edited.copyWith({.chartUpdatedAt = now});
        co_return co_await songs.update(std::move(stamped));
    }

    const Json currentFields = songToFields(*current);
    const Json beforeFields = songToFields(before);
    Json editedFields = songToFields(edited);
    editedFields["chartUpdatedAt"] = timeToFieldMillis(now);
    Json merged = mergeLocalEdit(beforeFields, currentFields, editedFields);
    const QString mergedChart = chartOf(merged);
    if (mergedChart != current->chordproBody())
        merged["chordproBody"] = toStdString(mergeFieldDirectives(before.chordproBody(), current->chordproBody(), mergedChart));

    Json unchanged = merged;
    unchanged["chartUpdatedAt"] = currentFields["chartUpdatedAt"];
    if (jsonDeepEqual(unchanged, currentFields))
        co_return *current;

    // The user changed the chart while another version of it arrived: the save keeps the user's.
    const QString chart = QStringLiteral("chordproBody");
    const Json &beforeChart = beforeFields["chordproBody"];
    const Json &currentChart = currentFields["chordproBody"];
    const bool replacesCurrentChart = !jsonDeepEqual(editedFields["chordproBody"], beforeChart) &&
                                      songWorkChanged(chart, beforeChart, currentChart) &&
                                      songWorkChanged(chart, currentChart, merged["chordproBody"]);
    Song mergedSong = songFromFields(before.id(), before.bandId(), merged);
    const Song stored = co_await songs.update(std::move(mergedSong));
    if (replacesCurrentChart)
        co_await conflicts.preserveReplaced(before.bandId(), before.id(), currentFields);
    co_return stored;
}
