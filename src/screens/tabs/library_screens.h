#pragma once

#include "shell/app_screens.h"
#include "shell/menu_widgets/band_chip.h"

#include "common/observable/subscription.h"
#include "import/pdf_import.h"

#include <QPointer>
#include <QUrl>
#include <memory>

class ArtworkDownloads;
class ArtworkImages;
class RunFileDialogs;
class ArtDiskCache;
class GeneratedArtPixmaps;
class ReferencePlayers;
class AppSongOpeners;
class PdfChartTextExtractor;
class PopplerPdfReader;
struct LibraryPageServices;
struct SongArtworkServices;

// The band chip of a tab page's header: the active band, and its sync state for a cloud band.
BandChipData tabBandChip(const AppScreenContext &app, const TabPageContext &tab);

// The page inside the scope through which its artwork finds the songs' own art files.
QWidget *withSongArt(const AppScreenContext &app, QWidget *page);

// The library pages as the application builds them: the Songs tab and "Recently Deleted", over
// one set of artwork services made for the whole run (on the run's artwork disk cache and its
// generated pictures, which follow the theme), the screens they open, and the run's file dialogs.
class LibraryScreens {
public:
    LibraryScreens(Clock &clock, ArtDiskCache &disk, GeneratedArtPixmaps &generated, RunFileDialogs &files);
    ~LibraryScreens();
    LibraryScreens(const LibraryScreens &) = delete;
    LibraryScreens &operator=(const LibraryScreens &) = delete;

    QWidget *songsTab(const AppScreenContext &app, const TabPageContext &tab);
    // Pushes the band's "Recently Deleted" page.
    void openTrash(const AppScreenContext &app, const QString &bandId);
    // Pushes the song editor for a new song of the band that imports the file.
    void importFile(const AppScreenContext &app, const QString &bandId, const QUrl &file);

    // The run's one set of artwork services.
    SongArtworkServices artwork() const;
    // The run's one PDF chart text extractor, as the pages ask for it.
    PdfChartTextExtraction pdfChartText() const;

private:
    LibraryPageServices pageServices(const AppScreenContext &app);

    std::unique_ptr<ArtworkDownloads> m_downloads;
    std::unique_ptr<ArtworkImages> m_images;
    GeneratedArtPixmaps &m_generated;
    RunFileDialogs &m_files;
    std::unique_ptr<PopplerPdfReader> m_pdfReader;
    std::unique_ptr<PdfChartTextExtractor> m_pdfText;
    // Made for the root whose message bar they report to and whose pages they push.
    std::unique_ptr<ReferencePlayers> m_players;
    std::unique_ptr<AppSongOpeners> m_openers;
    QPointer<AppRoot> m_openersRoot;
    Subscription m_themeHues;
};
