#pragma once

#include "records/song.h"
#include "screen_models/library/library_song_sequence.h"
#include "shell/root/push_library_screen.h"

#include <QString>
#include <functional>

class QWidget;

// The pages the Songs tab opens that other screens provide: the chart view, the song editor and
// the folder import. The application fills it.
class SongOpeners {
public:
    virtual ~SongOpeners() = default;

    // The chart view of the song, stepping through the list it was opened from.
    virtual void openChart(PageContext context, Song song, LibrarySongSequence sequence) = 0;
    // The song editor for a new song of the band (its chart-file picker open at once when asked);
    // onCreated hears the new song's id.
    virtual void openNewSong(PageContext context, QString bandId, bool openFilePicker, std::function<void(QString songId)> onCreated) = 0;
    // The folder import of charts into the band.
    virtual void importFolder(QWidget *context, QString bandId, QString bandName) = 0;
};
