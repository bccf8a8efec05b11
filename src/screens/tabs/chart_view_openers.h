#pragma once

#include "screens/art/song_artwork.h"
#include "screens/chart_view/chart_view_screen.h"
#include "screens/setlist/setlist_song_openers.h"
#include "shell/app_screens.h"

class FileDialogs;
class SpotifyMetadataService;
class YoutubeMetadataService;

// What the chart page's export and the song editor it opens read links, pictures and files through.
struct ChartPageMedia {
    SpotifyMetadataService &spotify;
    YoutubeMetadataService &youtube;
    SongArtworkServices art;
    // None: no export and no pickers.
    FileDialogs *files = nullptr;
};

// Pushes the chart page over the running session's services; its saves and the song editor it
// opens go through the run's local-edit merge.
void openChartPage(const AppScreenContext &app, ChartPageMedia media, PageContext context, ChartViewArguments arguments);

// The songs of a set open in the chart page or on the stage, inside the set.
class ChartSetlistSongOpeners final : public SetlistSongOpeners {
public:
    // Valid while the root that `app` names, and `files`, live.
    ChartSetlistSongOpeners(const AppScreenContext &app, SongArtworkServices art, FileDialogs &files);
    ~ChartSetlistSongOpeners() override;
    ChartSetlistSongOpeners(const ChartSetlistSongOpeners &) = delete;
    ChartSetlistSongOpeners &operator=(const ChartSetlistSongOpeners &) = delete;

    void openChartView(QWidget *context, const Song &song, const SetlistPlayContext &playContext) override;
    void openStage(QWidget *context, const Song &song, const SetlistPlayContext &playContext) override;

private:
    AppScreenContext m_app;
    SongArtworkServices m_art;
    FileDialogs &m_files;
};
