#pragma once

#include "import/pdf_import.h"
#include "screens/art/song_artwork.h"
#include "screens/editor/song_edit_screen.h"
#include "screens/key_tempo/key_tempo_dialogs.h"

class FileDialogs;
class SpotifyMetadataService;
class YoutubeMetadataService;
struct AppScreenContext;

// What the chart page and the song editor read links, pictures, files and PDF texts through.
struct SongPageMedia {
    SpotifyMetadataService &spotify;
    YoutubeMetadataService &youtube;
    SongArtworkServices art;
    // None: no export and no pickers.
    FileDialogs *files = nullptr;
    // A PDF's chart text; none: every PDF is kept as a PDF chart.
    PdfChartTextExtraction extractPdfChartText;
};

// The key and tempo dialogs' host over the running session, for the chart page and the song editor.
KeyTempoDialogHost keyTempoDialogHostOf(const AppScreenContext &app);

// The run's PDF chart text extractor as the pages ask for it.
PdfChartTextExtraction pdfChartTextExtraction(const PdfChartTextExtractor &extractor);

// The song editor's services over the running session, wherever it opens (the Songs tab, a chart
// page): made here alone, at the time the editor opens, so that every editor gets the same.
SongEditScreen::Services songEditServicesOf(const AppScreenContext &app, const SongPageMedia &media);
