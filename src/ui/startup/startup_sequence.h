#pragma once

#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <memory>

class ActiveBandController;
class ActiveSyncController;
class AppDatabase;
class ChartFontController;
class Clock;
class DataDirectory;
class DesktopWindow;
class DesktopWindowPlacementController;
class DisplayInfo;
class LibraryArtSizeController;
class LocalIdentity;
class PreferenceStore;
class SqliteRepositories;
class SyncFailedBandsController;
class SyncNowController;
class SyncStatusController;
class ThemeModeController;
class UnsyncedBandsController;
class VideoPositionController;
class VideoSizeController;

// What the start-up is given by the library's entry point.
struct StartupInputs {
    DataDirectory &dataDirectory;
    PreferenceStore &preferences;
    Clock &clock;
    DesktopWindow &window;
    DisplayInfo &displays;
};

// The long-lived services the start-up creates, once, for the root view.
struct StartupProducts {
    QString dataDirectory;
    std::unique_ptr<LocalIdentity> identity;
    std::unique_ptr<DesktopWindowPlacementController> windowPlacement;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<SqliteRepositories> repositories;
    std::unique_ptr<SyncStatusController> syncStatus;
    std::unique_ptr<SyncNowController> syncNow;
    std::unique_ptr<ActiveSyncController> activeSync;
    std::unique_ptr<ThemeModeController> theme;
    std::unique_ptr<ChartFontController> chartFont;
    std::unique_ptr<VideoSizeController> videoSize;
    std::unique_ptr<VideoPositionController> videoPosition;
    std::unique_ptr<LibraryArtSizeController> libraryArtSize;
    std::unique_ptr<ValueHolder<bool>> videoVisible;
    std::unique_ptr<ActiveBandController> activeBand;
    std::unique_ptr<UnsyncedBandsController> unsyncedBands;
    std::unique_ptr<SyncFailedBandsController> syncFailedBands;

    StartupProducts();
    StartupProducts(StartupProducts &&) noexcept;
    StartupProducts &operator=(StartupProducts &&) noexcept;
    ~StartupProducts();
};

// Creates the services in their fixed order; throws only StartupFailure.
Task<StartupProducts> buildStageQuire(StartupInputs inputs);

// The library database path, or the placeholder text when it cannot be found (logged).
Task<QString> resolveDatabasePathSafely(DataDirectory &dataDirectory);
