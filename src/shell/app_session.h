#pragma once

#include "common/async/serial_queue.h"
#include "common/async/single_flight.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "shell/app_screens.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/startup/startup_failure.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class FolderArtDiskCache;
class AppRoot;
class FirstRunSeeding;
class BandScopeResolver;
class Clock;
class DataDirectory;
class DesktopWindow;
class DisplayInfo;
class DisplayKeepAwake;
class PreferenceStore;
class QMainWindow;
class ShellKeyboard;
class DockedPlayer;
class ExternalLinks;
class FirstRunCoachTour;
class HttpUpdateManifestSource;
class UrlLauncher;
class WindowFullScreen;
class GlobalPlayerKeys;
class ReferenceInvoker;
struct EmbeddedPlayers;
struct ReferencePlayerSet;
struct RunServices;
struct UpdateChecks;
struct UpdateNotices;

// Everything the running application holds, for as long as the window: the run's services, which
// the application builds as the session starts, then the root view over them, or the start-up
// failure screen.
class AppSession final : public QObject {
public:
    struct Platform {
        Clock &clock;
        DataDirectory &dataDirectory;
        PreferenceStore &preferences;
        DesktopWindow &window;
        DisplayInfo &displays;
        // Opens links, and a sign-in's address, outside the application.
        UrlLauncher &urlLauncher;
        // Builds the run's services in their fixed order, the window shown on the way; throws only
        // StartupFailure.
        std::function<Task<std::unique_ptr<RunServices>>()> startServices;
        // The reference players of the run; none: no transport, no playback keys, nothing plays.
        ReferencePlayerSet *players = nullptr;
        // The players among them that ask the application for messages and links; none: nothing asks.
        EmbeddedPlayers *embeddedPlayers = nullptr;
        // Downloaded artwork of the run, made in the data directory by the start-up and trimmed
        // after the first frame; none: artwork always comes from the network.
        FolderArtDiskCache *artCache = nullptr;
        // What the stage keeps awake and shows full screen; none: it does neither.
        DisplayKeepAwake *keepAwake = nullptr;
        WindowFullScreen *fullScreen = nullptr;
    };

    // The screens above the shell come from the application.
    AppSession(QMainWindow *window, Platform platform, AppScreens screens = {});
    // The window's content goes first: its pages reach into what the session holds.
    ~AppSession() override;

    // Runs the start-up and shows its outcome; never fails. A call while it runs awaits it.
    Task<> run();
    // The exit's one tear-down, once the start-up in flight, if any, has settled; a start-up
    // that failed left nothing open. It ends once the work in flight on the library has settled
    // (the start-up maintenance, a first-run seeding, worker runs), so nothing resumes into what
    // the session frees. Never fails; a later call waits for the same tear-down.
    Task<> tearDown();

    // The window's content: the root view, the failure screen, or the empty themed window.
    AppRoot *root() const;

private:
    Task<> startUp();
    Task<> settleLibraryWork();
    void showRoot();
    void showFailure(const StartupFailure &failure);
    // A library found damaged while the root view runs: the failure screen, never an empty library.
    void showDamagedLibrary(const std::exception_ptr &error);
    void showPlayers(AppRoot &root);
    void sweepArtCacheAfterFirstFrame();
    AppRoot *replaceRoot();
    // The update notices of the pages of this root.
    UpdateNotices &updateNotices(AppRoot &root);

    QMainWindow *m_window;
    Platform m_platform;
    AppScreens m_screens;
    // Files written since may belong to work still in flight; the start-up maintenance leaves them.
    qint64 m_runStartedAtMs;
    std::unique_ptr<AppScreenContext> m_screenContext;
    AppKeyFilter m_keys;
    Subscription m_quitKey;
    // The first-run tour lives for the run, across rebuilt roots; it takes keys from m_keys.
    std::unique_ptr<FirstRunCoachTour> m_coachTour;
    std::unique_ptr<RunServices> m_services;
    std::unique_ptr<ShellKeyboard> m_keyboard;
    std::unique_ptr<BandScopeResolver> m_bandScope;
    // The home's seeding goes through m_maintenance, which the exit waits for.
    std::unique_ptr<FirstRunSeeding> m_seeding;
    // One manifest request per run, however often the root is rebuilt.
    std::unique_ptr<HttpUpdateManifestSource> m_updateSource;
    std::unique_ptr<UpdateChecks> m_updateChecks;
    std::unique_ptr<ExternalLinks> m_links;
    std::unique_ptr<UpdateNotices> m_updateNotices;
    // The song's references played over the library of this root, and the playback keys.
    std::unique_ptr<ReferenceInvoker> m_referenceInvoker;
    std::unique_ptr<GlobalPlayerKeys> m_playerKeys;
    // The Spotify embed over the pages of this root, whose size the pages keep clear of.
    QPointer<DockedPlayer> m_dockedPlayer;
    QPointer<AppRoot> m_root;
    SingleFlight<void> m_startup;
    QString m_databasePath;
    Subscription m_damage;
    bool m_damageShown = false;
    // The start-up maintenance and the first-run seeding work on the library in the background;
    // the exit waits for them, and for whatever they queue while it waits.
    SerialQueue m_maintenance;
};
