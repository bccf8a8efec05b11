#include "app/stagequire_assembly.h"

#include "app/build_run_services.h"
#include "common/async/fire_and_forget.h"
#include "data/art/folder_art_disk_cache.h"
#include "media/local_audio_player_controller.h"
#include "media/reference_invoker.h"
#include "media/reference_player_controller.h"
#include "media/spotify_player_controller.h"
#include "media/unsupported_webview_host.h"
#include "media/youtube_player_controller.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screens/art/song_artwork.h"
#include "screens/band/band_screen_opener.h"
#include "screens/tabs/library_screens.h"
#include "screens/tabs/setlist_screens.h"
#include "shell/app_session.h"
#include "shell/desktop/url_launcher.h"
#include "shell/player/player_callbacks.h"
#include "shell/root/run_file_dialogs.h"
#include "shell/window/qt_desktop_window.h"
#include "shell/window/qt_display_info.h"

#include <QMainWindow>

namespace {

// The services the session runs over besides the seams; they live as long as the session.
struct PlatformServices : QObject {
    PlatformServices(QWidget &host, const PlatformSeams &seams)
        : window(host, seams.clock), localAudio(seams.audio, seams.clock),
          spotify(seams.clock, [] { return std::make_unique<UnsupportedWebviewHost>(); }), artCache(seams.clock),
          files(seams.fileDialogs), library(seams.clock, artCache, generated, files), setlists(files),
          bands(files, generated)
    {
    }
    QtDesktopWindow window;
    QtDisplayInfo displays;
    // The reference players, one of each kind for the whole run.
    LocalAudioPlayerController localAudio;
    YoutubePlayerController youtube;
    // No embedded web view here: a Spotify load fails at its host and the player stays empty.
    SpotifyPlayerController spotify;
    ReferencePlayerSet players{localAudio, &spotify, youtube};
    EmbeddedPlayers embedded{youtube, spotify};
    // Downloaded artwork kept across runs; its folder is made by the start-up.
    FolderArtDiskCache artCache;
    // The generated pictures of songs, setlists and bands, painted once for every page.
    GeneratedArtPixmaps generated;
    // The file dialogs of every page, one at a time across them.
    RunFileDialogs files;
    // The library pages' artwork services and openers, made once for the run.
    LibraryScreens library;
    SetlistScreens setlists;
    // The Rodo Dad's flows' file dialogs and consent writes, made once for the run.
    BandScreens bands;
};

// A docked player's stop at exit; the local audio player is not stopped there.
DockExitObserver::Player dockExitPlayer(ReferencePlayerController &player)
{
    return DockExitObserver::Player{[&player] { return player.hasTrackLoaded(); }, [&player] { return player.stop(); }};
}

// What the start-up builds the run's services over.
StartupInputs startupInputs(PlatformServices &platform, PlatformSeams &seams)
{
    // The sign-in's browser visit goes through the desktop's launcher.
    const BrowserOpener openBrowser = [launcher = &seams.urlLauncher](const QUrl &url) { return launcher->openUrl(url); };
    StartupInputs inputs{seams.dataDirectory, seams.preferences, seams.clock, platform.window, platform.displays,
                         openBrowser,         std::move(seams.startAuth), seams.incomingLinks};
    inputs.artCache = &platform.artCache;
    inputs.exitPlayers.push_back(dockExitPlayer(platform.players.youtube));
    if (ReferencePlayerController *spotify = platform.players.spotify)
        inputs.exitPlayers.push_back(dockExitPlayer(*spotify));
    return inputs;
}

AppScreens screensOver(PlatformServices &platform)
{
    AppScreens screens;
    LibraryScreens *library = &platform.library;
    SetlistScreens *setlists = &platform.setlists;
    screens.tabPage = [library, setlists](const AppScreenContext &app, const TabPageContext &tab) -> QWidget * {
        if (tab.tabIndex == 0)
            return library->songsTab(app, tab);
        return withSongArt(app, setlists->setlistsTab(app, tab, library->artwork(), library->pdfChartText()));
    };
    screens.openTrash = [library](const AppScreenContext &app, QWidget *, const QString &bandId) { library->openTrash(app, bandId); };
    screens.importFile = [library](const AppScreenContext &app, const QString &bandId, const QUrl &file) {
        library->importFile(app, bandId, file);
    };
    BandScreens *bands = &platform.bands;
    screens.openBandScreen = [bands](const AppScreenContext &app, QWidget *context) { bands->open(app, context); };
    return screens;
}

} // namespace

AppSession &startStageQuire(QMainWindow &window, PlatformSeams seams)
{
    window.setWindowTitle(QStringLiteral("StageQuire"));
    auto *platform = new PlatformServices(window, seams);
    AppSession::Platform services{seams.clock,   seams.dataDirectory, seams.preferences, platform->window,
                                  platform->displays, seams.urlLauncher};
    services.startServices = [inputs = startupInputs(*platform, seams)] { return buildRunServices(inputs); };
    services.players = &platform->players;
    services.embeddedPlayers = &platform->embedded;
    services.artCache = &platform->artCache;
    services.keepAwake = &seams.keepAwake;
    services.fullScreen = &seams.fullScreen;
    auto *session = new AppSession(&window, std::move(services), screensOver(*platform));
    // Deleted with the session's children, after everything the session holds.
    platform->setParent(session);
    fireAndForget(session->run(), QStringLiteral("startup"));
    return *session;
}
