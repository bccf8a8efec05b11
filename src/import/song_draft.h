#pragma once

#include "records/song_details.h"

// The song details an import proposes from a text: what the editor fills in before saving.
class SongDraft {
public:
    struct Fields {
        SongDetails details;
        // A Spotify link resolved to a title, so the editor can offer a YouTube search.
        bool suggestYoutubeSearch = false;
    };

    SongDraft() = default;
    explicit SongDraft(Fields fields) : m(std::move(fields)) {}

    const SongDetails &details() const { return m.details; }
    bool suggestYoutubeSearch() const { return m.suggestYoutubeSearch; }

private:
    Fields m;
};
