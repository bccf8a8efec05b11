#pragma once

#include "data/repository/song_file_ref.h"
#include "data/repository/song_repository.h"
#include "records/setlist_entry.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// New rows that land together: bands, songs (with the art rows of picture files already
// stored under their ids), setlists and settings. Ids come from the caller, so that files and
// entries can name rows not written yet.
struct NewLibraryRows {
    struct NewBand {
        QString id;
        QString name;
        QString bandCode;
        QString updatedBy;
    };
    struct NewSongRow {
        QString id;
        NewSong song;
        std::optional<NewSongFile> art;
    };
    struct NewSetlist {
        QString bandId;
        QString name;
        std::vector<SetlistEntry> entries;
        QString updatedBy;
    };
    std::vector<NewBand> bands;
    std::vector<NewSongRow> songs;
    std::vector<NewSetlist> setlists;
    std::vector<std::pair<QString, QString>> settings;
};
