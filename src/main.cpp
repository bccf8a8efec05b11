// Entry point of the application library: the host calls stagequire_app_start once, after it
// created QApplication and the main window; the start-up then runs on the event loop.

#include "app_entry.h"

#include "art/folder_art_disk_cache.h"
#include "common/async/fire_and_forget.h"
#include "common/clock.h"
#include "common/memory_reuse.h"
#include "db/data_directory.h"
#include "media_qt/qt_audio_backend.h"
#include "reference/players/local_audio_player_controller.h"
#include "reference/players/reference_invoker.h"
#include "reference/players/spotify_player_controller.h"
#include "reference/players/unsupported_webview_host.h"
#include "reference/players/youtube_player_controller.h"
#include "settings/qsettings_preference_store.h"
#include "ui/app_session.h"
#include "ui/art/song_artwork.h"
#include "ui/band/band_screen_opener.h"
#include "ui/library/library_screens.h"
#include "ui/player/player_callbacks.h"
#include "ui/setlist/setlist_screens.h"
#include "ui/theme/bundled_fonts.h"
#include "ui/window/qt_desktop_window.h"
#include "ui/window/qt_display_info.h"
#include "ui/window/qt_window_full_screen.h"
#include "ui/window/screen_saver_keep_awake.h"

#include <QMainWindow>

namespace {

// The platform services the session runs over; they live as long as the window.
struct PlatformServices : QObject {
    explicit PlatformServices(QWidget &host) : window(host, clock), fullScreen(host) {}
    SystemClock clock;
    DataDirectory dataDirectory;
    QSettingsPreferenceStore preferences;
    QtDesktopWindow window;
    QtDisplayInfo displays;
    // The stage's: the display kept awake over the session bus, and the window full screen.
    ScreenSaverKeepAwake keepAwake;
    QtWindowFullScreen fullScreen;
    // The reference players, one of each kind for the whole run.
    QtAudioBackend audio;
    LocalAudioPlayerController localAudio{audio, clock};
    YoutubePlayerController youtube;
    // No embedded web view here: a Spotify load fails at its host and the player stays empty.
    SpotifyPlayerController spotify{clock, [] { return std::make_unique<UnsupportedWebviewHost>(); }};
    ReferencePlayerSet players{localAudio, &spotify, youtube};
    EmbeddedPlayers embedded{youtube, spotify};
    // Downloaded artwork kept across runs; its folder is made by the start-up.
    FolderArtDiskCache artCache{clock};
    // The library pages' artwork services and openers, made once for the run.
    LibraryScreens library{clock, artCache};
    SetlistScreens setlists;
    // The Rodo Dad's flows' file dialogs and consent writes, made once for the run.
    BandScreens bands;
};

Task<> tearDownThen(AppSession &session, std::function<void()> proceed)
{
    Task<> tearDown = session.tearDown();
    co_await tearDown;
    proceed();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int stagequire_app_start(AppHost *host)
{
    if (host == nullptr || host->window == nullptr)
        return 1;
    keepFreedMemoryForReuse();
    registerBundledFonts();
    host->window->setWindowTitle(QStringLiteral("StageQuire"));
    auto *platform = new PlatformServices(*host->window);
    AppScreens screens;
    LibraryScreens *library = &platform->library;
    SetlistScreens *setlists = &platform->setlists;
    screens.tabPage = [library, setlists](const AppScreenContext &app, const TabPageContext &tab) -> QWidget * {
        if (tab.tabIndex == 0)
            return library->songsTab(app, tab);
        return withSongArt(app, setlists->setlistsTab(app, tab, library->artwork()));
    };
    screens.openTrash = [library](const AppScreenContext &app, QWidget *, const QString &bandId) { library->openTrash(app, bandId); };
    screens.importFile = [library](const AppScreenContext &app, const QString &bandId, const QUrl &file) {
        library->importFile(app, bandId, file);
    };
    BandScreens *bands = &platform->bands;
    screens.openBandScreen = [bands](const AppScreenContext &app, QWidget *context) { bands->open(app, context); };
    AppSession::Platform services{platform->clock, platform->dataDirectory, platform->preferences, platform->window, platform->displays};
    services.incomingLinks = host->incomingLinks;
    services.players = &platform->players;
    services.embeddedPlayers = &platform->embedded;
    services.artCache = &platform->artCache;
    services.keepAwake = &platform->keepAwake;
    services.fullScreen = &platform->fullScreen;
    auto *session = new AppSession(host->window, std::move(services), std::move(screens));
    // Deleted with the session's children, after everything the session holds.
    platform->setParent(session);
    host->exitHandler = [session](std::function<void()> proceed) {
        fireAndForget(tearDownThen(*session, std::move(proceed)), QStringLiteral("exit"));
    };
    fireAndForget(session->run(), QStringLiteral("startup"));
    return 0;
}
