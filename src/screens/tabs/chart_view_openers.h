#pragma once

#include "screens/art/song_artwork.h"
#include "screens/chart_view/chart_view_screen.h"
#include "screens/setlist/setlist_song_openers.h"
#include "screens/tabs/song_edit_services.h"
#include "shell/app_screens.h"

class FileDialogs;

// Pushes the chart page over the running session's services; its export and the song editor it
// opens read through `media`, its saves and the editor's go through the run's local-edit merge.
void openChartPage(const AppScreenContext &app, SongPageMedia media, PageContext context, ChartViewArguments arguments);

// The songs of a set open in the chart page or on the stage, inside the set.
class ChartSetlistSongOpeners final : public SetlistSongOpeners {
public:
    // Valid while the root that `app` names, and `files` and the extractor behind `pdfText`, live.
    ChartSetlistSongOpeners(const AppScreenContext &app, SongArtworkServices art, FileDialogs &files, PdfChartTextExtraction pdfText);
    ~ChartSetlistSongOpeners() override;
    ChartSetlistSongOpeners(const ChartSetlistSongOpeners &) = delete;
    ChartSetlistSongOpeners &operator=(const ChartSetlistSongOpeners &) = delete;

    void openChartView(QWidget *context, const Song &song, const SetlistPlayContext &playContext) override;
    void openStage(QWidget *context, const Song &song, const SetlistPlayContext &playContext) override;

private:
    SongPageMedia pageMedia() const;

    AppScreenContext m_app;
    SongArtworkServices m_art;
    FileDialogs &m_files;
    PdfChartTextExtraction m_pdfText;
};
