#pragma once

#include "sync/song_local_edit.h"

class Clock;
class SongConflictCopies;
class SongRepository;

// The local-edit merge over the song repository. A save that replaces a chart which changed as
// work while the editor was open keeps that chart as a conflicted copy.
class SyncedSongLocalEdit final : public SongLocalEdit {
public:
    SyncedSongLocalEdit(SongRepository &songs, SongConflictCopies &conflicts, const Clock &clock);

    Task<Song> updateLocalEdit(Song before, Song edited) override;

private:
    static constexpr int kMergeTries = 10;

    SongRepository &m_songs;
    SongConflictCopies &m_conflicts;
    const Clock &m_clock;
};
