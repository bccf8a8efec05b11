#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "data/repository/watched.h"
#include "records/song.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class SongRepository;

// What a song page does with the database row of the song it shows.
class SongRowWatcherHost {
public:
    virtual ~SongRowWatcherHost() = default;
    // The song the page shows now.
    virtual const Song &displayedSong() const = 0;
    // Show a changed row of the displayed song.
    virtual void applySongRowUpdate(const Song &row) = 0;
    // The displayed song's row is gone; by default the page keeps showing it.
    virtual void handleSongRowPurged() {}
    // Holds row updates beyond the page's guarded edits; the page releases them when it stops.
    virtual bool holdsSongRowUpdates() const { return false; }
};

// Keeps a song page equal to the stored row of its song. While the page's own edits are in flight
// (guarded, possibly nested), rows and removals arriving from elsewhere are reduced to two flags and
// applied when the outermost edit ends: a removal first, else one fresh read of the row. Owned by
// the page; nothing reaches the page after the watcher is gone.
class SongRowWatcher {
public:
    SongRowWatcher(SongRowWatcherHost &host, SongRepository &watchedSongs) : m_host(host), m_songs(watchedSongs) {}
    ~SongRowWatcher() { m_life.end(); }

    LifeToken lifeToken() const { return m_life.token(); }

    // A fresh subscription to that song's row; both held flags cleared.
    void watchSongRow(const QString &songId);
    void disposeSongRowWatch();

    bool songRowUpdatesHeld() const { return m_localEditDepth > 0 || m_host.holdsSongRowUpdates(); }
    int localEditDepth() const { return m_localEditDepth; }

    // Runs a local edit of the page with row updates held; releases what arrived once the outermost
    // edit ends, before the action's failure, if any, reaches the caller.
    OwnedTask<> guardLocalEdit(std::function<Task<>()> action);
    // Applies a held removal, else re-reads the row once for a held change.
    OwnedTask<> releaseHeldSongRow();
    // Applies the row when it differs from the displayed song in any synced field, or holds it.
    void handleSongRowChange(const Song &row);

private:
    void handleRowEmission(const QString &songId, const std::optional<Song> &row);

    SongRowWatcherHost &m_host;
    SongRepository &m_songs;
    WatchedPtr<std::optional<Song>> m_row;
    Subscription m_subscription;
    bool m_heldChange = false;
    bool m_heldPurge = false;
    int m_localEditDepth = 0;
    LifeGuard m_life;
};
