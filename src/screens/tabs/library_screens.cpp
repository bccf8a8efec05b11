/*
 * Creates the library's pages and the services they share. pageServices() is the centre:
 * songsTab(), openTrash() and importFile() all go through it, and its first call for a root also
 * creates the song openers and reference players and ties the generated art to the theme. Artwork
 * and PDF text extraction are made once in the constructor and lent to the pages, so this object
 * must outlive them. withSongArt() wraps the song list and the trash page in a scope that gives
 * them the repository's song art.
 */
#include "screens/tabs/library_screens.h"

#include "common/async/fire_and_forget.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/repositories.h"
#include "import/pdf_import.h"
#include "import/poppler_pdf_reader.h"
#include "screen_models/art/artwork_downloads.h"
#include "screen_models/art/artwork_images.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screen_models/art/theme_art_hues.h"
#include "screens/library/library_page_services.h"
#include "screens/library/song_list_screen.h"
#include "screens/library/trash_screen.h"
#include "screens/reference/invoker_reference_players.h"
#include "screens/reference/reference_players.h"
#include "screens/settings/settings_dialog_services.h"
#include "screens/tabs/app_song_openers.h"
#include "settings/config/env.h"
#include "settings/library_art_size.h"
#include "settings/theme_mode_controller.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/home/song_art_scope.h"
#include "shell/menu/menu_services.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/push_library_screen.h"
#include "shell/root/run_file_dialogs.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "shell/startup/run_services.h"
#include "sync/account/auth_service.h"
#include "sync/sync_status_controller.h"

// Returns the wrapper, not the page. It takes over the page's object name and forwards focus to
// it, so callers can name and focus the result as they would the page itself.
QWidget *withSongArt(const AppScreenContext &app, QWidget *page)
{
    auto *scope = new SongArtScope(app.repositories.songArt(), pdfChartDataDirectoryProvider(app.dataDirectory), page);
    scope->setObjectName(page->objectName());
    scope->setFocusProxy(page);
    return scope;
}

// Members are initialised in the order the class declares them, not the order written here.
// m_downloads must be declared before m_images and m_pdfReader before m_pdfText, because the later
// one of each pair dereferences the earlier.
LibraryScreens::LibraryScreens(Clock &clock, ArtDiskCache &disk, GeneratedArtPixmaps &generated, RunFileDialogs &files)
    : m_downloads(std::make_unique<ArtworkDownloads>(clock, compiledEnv())), m_images(std::make_unique<ArtworkImages>(disk, *m_downloads)),
      m_generated(generated), m_files(files), m_pdfReader(std::make_unique<PopplerPdfReader>()),
      m_pdfText(std::make_unique<PdfChartTextExtractor>(*m_pdfReader, clock))
{
}

LibraryScreens::~LibraryScreens() = default;

SongArtworkServices LibraryScreens::artwork() const
{
    return SongArtworkServices{.images = *m_images, .generated = m_generated};
}

PdfChartTextExtraction LibraryScreens::pdfChartText() const
{
    return pdfChartTextExtraction(*m_pdfText);
}

LibraryPageServices LibraryScreens::pageServices(const AppScreenContext &app)
{
    AppRoot &root = app.root;
    FileDialogs &fileDialogs = m_files.of(root);
    // Openers and players are kept per root, recognised by its address. Two calls with the same
    // root share them, and the openers keep the app context of the first call; a call with another
    // root builds new ones.
    if (m_openersRoot != &root) {
        // A run without a reference invoker still gets a players object, so the dereference of
        // m_players below holds in both cases.
        if (app.referenceInvoker != nullptr)
            m_players = std::make_unique<InvokerReferencePlayers>(*app.referenceInvoker, root.messages(), app.links);
        else
            m_players = std::make_unique<RecordingReferencePlayers>();
        // The assignment destroys the openers made for an earlier root, so nothing belonging to
        // that root may still be using them.
        m_openers = std::make_unique<AppSongOpeners>(app, AppSongOpeners::Media{.spotify = app.spotifyMetadata,
                                                                                .youtube = app.youtubeMetadata,
                                                                                .art = artwork(),
                                                                                .files = fileDialogs,
                                                                                .pdfText = *m_pdfText});
        m_openersRoot = &root;
        // The generated pictures follow the run's theme.
        m_generated.hues().set(artHuesOf(app.theme.value()));
        // The line above sets the hues for the current theme, and this keeps them in step with
        // later changes. The callback captures `this`, so the subscription must not outlive the
        // object.
        m_themeHues = app.theme.changes().subscribe([this](const AppThemeChoice &choice) { m_generated.hues().set(artHuesOf(choice)); });
    }
    // This bundle is put together anew on each call, so values such as the shortcuts and settings
    // come from the `app` passed in, while the openers and players are the kept ones.
    return LibraryPageServices{.repositories = app.repositories,
                               .identity = app.identity,
                               .bandScope = &app.bandScope,
                               .pages = root.pages(),
                               .messages = root.messages(),
                               .pendingUndo = app.keyboard.pendingUndo(),
                               .keys = app.keys,
                               .shortcuts = screenShortcutsOf(app),
                               .clock = app.clock,
                               .artSize = app.artSize,
                               .art = artwork(),
                               .metadata = &app.spotifyMetadata,
                               .directories = fileDialogs,
                               .dataDirectory = pdfChartDataDirectoryProvider(app.dataDirectory),
                               .samples = app.samples,
                               .tour = app.tour,
                               .updates = app.updates,
                               .openers = *m_openers,
                               .players = *m_players,
                               .settings = settingsDialogServicesOf(app)};
}

BandChipData tabBandChip(const AppScreenContext &app, const TabPageContext &tab)
{
    BandChipData chip{tab.bandName, &app.keyboard.menu().band, tab.serverBacked};
    // Sync status and the signed-out mark are set only for a server-backed band in a run with
    // cloud services. A local band keeps the chip's defaults even when nobody is signed in.
    if (const AppCloudServices *cloud = app.cloud; cloud != nullptr && tab.serverBacked) {
        chip.syncStatus = &cloud->syncStatus;
        chip.signedOut = !cloud->auth.currentUser();
    }
    return chip;
}

QWidget *LibraryScreens::songsTab(const AppScreenContext &app, const TabPageContext &tab)
{
    SongListScreen::Band band{tab.bandId, tab.bandName, tab.serverBacked, tabBandChip(app, tab)};
    return withSongArt(app, new SongListScreen(pageServices(app), std::move(band), SongListScreen::Tabs{tab.tabIndex, tab.selectTab}));
}

void LibraryScreens::openTrash(const AppScreenContext &app, const QString &bandId)
{
    LibraryPageServices services = pageServices(app);
    PageContext context{services.pages, services.messages};
    // The factory captures `app`, `services` and `bandId` by value, so building the page does not
    // depend on this function's locals still being there.
    fireAndForget(pushLibraryScreen(context, [app, services, bandId] { return withSongArt(app, new TrashScreen(services, bandId)); }),
                  QStringLiteral("Recently Deleted"));
}

void LibraryScreens::importFile(const AppScreenContext &app, const QString &bandId, const QUrl &file)
{
    // This call has to come first: m_openers is created inside pageServices(), and before the
    // first such call there is nothing to import through.
    LibraryPageServices services = pageServices(app);
    m_openers->importFile(PageContext{services.pages, services.messages}, bandId, file);
}
