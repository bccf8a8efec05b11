#pragma once

#include "shell/home/tab_page_context.h"
#include "shell/menu/screen_shortcuts.h"

#include <QString>
#include <functional>

template<typename T>
class ValueHolder;
struct AppCloudServices;
struct BandScope;
struct MenuServices;
struct UpdateNotices;
class AppKeyFilter;
class AppRoot;
class ChartFontController;
class Clock;
class DataDirectory;
class DisplayKeepAwake;
class DockFootprint;
class ExternalLinks;
class ReferenceInvoker;
class SpotifyMetadataService;
class YoutubeMetadataService;
class FirstRunCoachTour;
class LibraryArtSizeController;
class LocalIdentity;
class QUrl;
class QWidget;
class Repositories;
class SampleSongs;
class SetlistReadRecorder;
class SongLocalEdit;
class ShellKeyboard;
class ThemeModeController;
class WindowFullScreen;

// What the running session made that the screens above the shell are built over; valid while the
// root it names lives.
struct AppScreenContext {
    Repositories &repositories;
    LocalIdentity &identity;
    ValueHolder<BandScope> &bandScope;
    AppRoot &root;
    ShellKeyboard &keyboard;
    AppKeyFilter &keys;
    Clock &clock;
    DataDirectory &dataDirectory;
    LibraryArtSizeController &artSize;
    ThemeModeController &theme;
    ChartFontController &chartFont;
    SetlistReadRecorder &setlistReads;
    // Every page saves a song through this one local-edit merge, which keeps conflicted copies.
    SongLocalEdit &localEdit;
    // The run's link metadata.
    SpotifyMetadataService &spotifyMetadata;
    YoutubeMetadataService &youtubeMetadata;
    SampleSongs *samples = nullptr;
    FirstRunCoachTour *tour = nullptr;
    UpdateNotices *updates = nullptr;
    // Opens links in the browser; none: links do not open.
    ExternalLinks *links = nullptr;
    // The account, sync and band services of the run; none: the cloud screens do not open.
    const AppCloudServices *cloud = nullptr;
    // Plays a song's references; none: nothing plays.
    ReferenceInvoker *referenceInvoker = nullptr;
    // The stage keeps the display awake and shows the window full screen; none: it does neither.
    DisplayKeepAwake *keepAwake = nullptr;
    WindowFullScreen *fullScreen = nullptr;
    // The size of the player docked over the pages, which floating overlays keep clear of; none:
    // nothing docks.
    DockFootprint *dockFootprint = nullptr;
};

// The screens the shell opens without knowing them, filled by the application: the page of each
// tab (none: the tab keeps its empty view), a band's "Recently Deleted" page and the song editor
// that imports a file handed over by a link (none: the file stays pending).
struct AppScreens {
    std::function<QWidget *(const AppScreenContext &app, const TabPageContext &tab)> tabPage;
    std::function<void(const AppScreenContext &app, QWidget *context, const QString &bandId)> openTrash;
    std::function<void(const AppScreenContext &app, const QString &bandId, const QUrl &file)> importFile;
    // The Rodo Dad (Ctrl+B, the band chip, the menu's footer); none: it does not open.
    std::function<void(const AppScreenContext &app, QWidget *context)> openBandScreen;
};

// The key map services of a screen pushed on the session's pages: its registry, help and menu.
ScreenShortcuts::Services screenShortcutsOf(const AppScreenContext &app);
