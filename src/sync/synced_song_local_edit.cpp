#include "sync/synced_song_local_edit.h"

#include "data/repository/song_repository.h"
#include "records/field_times.h"
#include "records/sync_field_maps.h"
#include "sync/local_edit_merge.h"
#include "sync/song_conflict_copies.h"
#include "sync/sync_fields.h"

namespace {

QString chartOf(const Json &fields)
{
    const Json &chart = fieldValue(fields, "chordproBody");
    return chart.is_string() ? fromStdString(chart.get<std::string>()) : QString();
}

// A save merged into the song as stored.
struct MergedSave {
    Json merged;
    // The user changed the chart while another version of it arrived: the save keeps the user's.
    bool replacesCurrentChart = false;
};

MergedSave mergeSave(const Song &before, const Song &current, const Json &currentFields, const Song &edited, const QDateTime &now)
{
    const Json beforeFields = songToFields(before);
    Json editedFields = songToFields(edited);
    editedFields["chartUpdatedAt"] = timeToFieldMillis(now);
    Json merged = mergeLocalEdit(beforeFields, currentFields, editedFields);
    const QString mergedChart = chartOf(merged);
    if (mergedChart != current.chordproBody())
        merged["chordproBody"] = toStdString(mergeFieldDirectives(before.chordproBody(), current.chordproBody(), mergedChart));

    const QString chart = QStringLiteral("chordproBody");
    const Json &beforeChart = beforeFields["chordproBody"];
    const Json &currentChart = currentFields["chordproBody"];
    const bool replaces = !jsonDeepEqual(editedFields["chordproBody"], beforeChart) && songWorkChanged(chart, beforeChart, currentChart) &&
                          songWorkChanged(chart, currentChart, merged["chordproBody"]);
    return MergedSave{std::move(merged), replaces};
}

} // namespace

SyncedSongLocalEdit::SyncedSongLocalEdit(SongRepository &songs, SongConflictCopies &conflicts, const Clock &clock)
    : m_songs(songs), m_conflicts(conflicts), m_clock(clock)
{
}

// The save is merged into the row as read, and written only while the row still holds that: a
// version that sync wrote between the two (a chart of another device among them) is merged in
// again, and a chart the save replaces is kept, instead of being written over unseen. After
// kMergeTries the save is written over the row as last read.
Task<Song> SyncedSongLocalEdit::updateLocalEdit(Song before, Song edited)
{
    SongRepository &songs = m_songs;
    SongConflictCopies &conflicts = m_conflicts;
    const QDateTime now = wholeSecondNow(m_clock);
    for (int attempt = 1;; ++attempt) {
        const std::optional<Song> current = co_await songs.getById(before.id());
        if (!current) {
            Song stamped = edited.copyWith({.chartUpdatedAt = now});
            co_return co_await songs.update(std::move(stamped));
        }
        const Json currentFields = songToFields(*current);
        MergedSave save = mergeSave(before, *current, currentFields, edited, now);
        Json unchanged = save.merged;
        unchanged["chartUpdatedAt"] = currentFields["chartUpdatedAt"];
        if (jsonDeepEqual(unchanged, currentFields))
            co_return *current;

        Song mergedSong = songFromFields(before.id(), before.bandId(), save.merged);
        std::optional<Song> stored;
        if (attempt < kMergeTries)
            stored = co_await songs.updateIfUnchanged(*current, std::move(mergedSong));
        else
            stored = co_await songs.update(std::move(mergedSong));
        if (!stored)
            continue;
        if (save.replacesCurrentChart)
            co_await conflicts.preserveReplaced(before.bandId(), before.id(), currentFields);
        co_return *stored;
    }
}
