#pragma once

#include "data/repository/song_repository.h"
#include "sync/song_local_edit.h"

#include <utility>
#include <vector>

// Writes the edited song through the repository without merging, and records every call.
class RecordingSongLocalEdit final : public SongLocalEdit {
public:
    explicit RecordingSongLocalEdit(SongRepository &songs) : m_songs(songs) {}

    std::vector<std::pair<Song, Song>> calls;

    Task<Song> updateLocalEdit(Song before, Song edited) override
    {
        calls.emplace_back(before, edited);
        co_return co_await m_songs.update(std::move(edited));
    }

private:
    SongRepository &m_songs;
};
