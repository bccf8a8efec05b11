#pragma once

#include <QString>
#include <functional>

class AppSession;
class AudioBackend;
class Clock;
class DataDirectory;
class DisplayKeepAwake;
class FileDialogPlatform;
class IncomingLinks;
class PreferenceStore;
class QMainWindow;
class UrlLauncher;
class WindowFullScreen;
struct AuthServices;

// What a run of the application stands on that the desktop supplies and the journey tests
// replace; each outlives the window.
struct PlatformSeams {
    Clock &clock;
    DataDirectory &dataDirectory;
    PreferenceStore &preferences;
    AudioBackend &audio;
    FileDialogPlatform &fileDialogs;
    // The stage's: the display kept awake and the window full screen.
    DisplayKeepAwake &keepAwake;
    WindowFullScreen &fullScreen;
    UrlLauncher &urlLauncher;
    // The links the host was opened with; none: no host hands links over.
    IncomingLinks *incomingLinks = nullptr;
    // Makes the account service; none: from the build's cloud configuration.
    std::function<AuthServices(const QString &dataDirectory)> startAuth = {};
};

// Fills the window with the application over the seams: the reference players, the artwork
// cache, the screens above the shell and the session that holds them (a child of the window),
// and starts the session's start-up on the event loop. The session's tearDown is the exit's.
AppSession &startStageQuire(QMainWindow &window, PlatformSeams seams);
