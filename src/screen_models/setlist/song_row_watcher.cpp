/*
 * Follows one song's row and passes its changes and removal to the page, or, while updates are
 * held, notes in two flags that something arrived. Emissions enter through handleRowEmission;
 * guardLocalEdit lets the flags out through releaseHeldSongRow, whose fresh row passes the same
 * checks in handleSongRowChange as a live one.
 */
#include "screen_models/setlist/song_row_watcher.h"

#include "common/errors.h"
#include "common/log.h"
#include "data/repository/song_repository.h"
#include "records/sync_field_maps.h"

#include <exception>

void SongRowWatcher::watchSongRow(const QString &songId)
{
    m_subscription.release();
    m_heldChange = false;
    m_heldPurge = false;
    m_row = m_songs.watchById(songId);
    m_subscription = m_row->subscribe([this, songId](const std::optional<Song> &row) { handleRowEmission(songId, row); });
}

void SongRowWatcher::disposeSongRowWatch()
{
    m_subscription.release();
    m_row.reset();
}

void SongRowWatcher::handleRowEmission(const QString &songId, const std::optional<Song> &row)
{
    if (row) {
        handleSongRowChange(*row);
        return;
    }
    // The id is the one captured at subscription, so a missing row counts as a removal only while
    // the page still shows that song.
    if (songId != m_host.displayedSong().id())
        return;
    if (songRowUpdatesHeld())
        m_heldPurge = true;
    else
        m_host.handleSongRowPurged();
}

void SongRowWatcher::handleSongRowChange(const Song &row)
{
    const Song &shown = m_host.displayedSong();
    // A row equal in its synced fields stops here, so a write that the page already shows causes
    // no update.
    if (row.id() != shown.id() || jsonDeepEqual(songToFields(row), songToFields(shown)))
        return;
    if (songRowUpdatesHeld())
        m_heldChange = true;
    else
        m_host.applySongRowUpdate(row);
}

OwnedTask<> SongRowWatcher::guardLocalEdit(std::function<Task<>()> action)
{
    ++m_localEditDepth;
    // The failure is kept until the depth is back down and held updates are released; a handler
    // could not co_await that release itself.
    std::exception_ptr failure;
    try {
        Task<> edit = action();
        co_await edit;
    } catch (...) {
        failure = std::current_exception();
    }
    --m_localEditDepth;
    if (m_localEditDepth == 0 && !m_host.holdsSongRowUpdates()) {
        OwnedTask<> release = releaseHeldSongRow();
        co_await release;
    }
    if (failure)
        std::rethrow_exception(failure);
}

OwnedTask<> SongRowWatcher::releaseHeldSongRow()
{
    if (m_heldPurge) {
        m_heldPurge = false;
        m_host.handleSongRowPurged();
        co_return;
    }
    if (!m_heldChange)
        co_return;
    // Cleared before the read suspends, so a change held meanwhile sets it anew instead of being
    // wiped.
    m_heldChange = false;
    try {
        Task<std::optional<Song>> read = m_songs.getById(m_host.displayedSong().id());
        const std::optional<Song> row = co_await read;
        if (row)
            handleSongRowChange(*row);
    } catch (...) {
        logDebug(QStringLiteral("Song row watch: re-reading the held row failed: ") + describeException(std::current_exception()));
    }
}
