#pragma once

#include <QString>
#include <optional>
#include <vector>

// What the Songs tab shows in place of its list.
enum class SongListBody {
    loading,     // before the first song list: an empty area
    welcomeCard, // an empty local band the user may edit, with nothing in its trash
    emptyPanel,  // "No songs yet"
    noMatches,   // songs exist, none matches the search
    list,
};

// songsLoaded: the songs stream gave a value; deletedCount: the band's trash count, none before it loads.
SongListBody songListBodyFor(bool songsLoaded, int songCount, int visibleCount, bool canEdit, bool serverBacked,
                             std::optional<qint64> deletedCount);

// The "No songs yet" panel, with or without the edit right.
struct SongsEmptyPanel {
    QString title;
    std::optional<QString> message;
    struct Hint {
        QString keys;
        QString description;
    };
    std::vector<Hint> hints;
    bool addButton = false;
};
// The keys of the commands its hints name, as the tab's commands show them.
struct SongsEmptyKeys {
    QString newSong;
    QString import;
    QString menu;
};
SongsEmptyPanel songsEmptyPanel(bool canEdit, const SongsEmptyKeys &keys);
