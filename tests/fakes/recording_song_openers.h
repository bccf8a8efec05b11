#pragma once

#include "screens/library/song_openers.h"

#include <vector>

// Openers that remember what they were asked to open and open nothing.
class RecordingSongOpeners final : public SongOpeners {
public:
    struct ChartOpened {
        QString songId;
        LibrarySongSequence sequence;
    };

    void openChart(PageContext, Song song, LibrarySongSequence sequence) override { charts.push_back({song.id(), std::move(sequence)}); }
    void openNewSong(PageContext, QString, bool openFilePicker, std::function<void(QString)> onCreated) override
    {
        newSongs.push_back(openFilePicker);
        created = std::move(onCreated);
    }
    void importFolder(QWidget *, QString bandId, QString) override { folderImports.push_back(bandId); }

    std::vector<ChartOpened> charts;
    std::vector<bool> newSongs; // whether each asked for the file picker
    std::function<void(QString)> created;
    std::vector<QString> folderImports;
};
