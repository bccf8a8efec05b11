#pragma once

#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <memory>

class ActiveSyncController;
class DataDirectory;
class PreferenceStore;
class ThemeModeController;
class VideoPositionController;
class VideoSizeController;

// What the start-up is given by the library's entry point.
struct StartupInputs {
    DataDirectory &dataDirectory;
    PreferenceStore &preferences;
};

// The long-lived services the start-up creates, once, for the root view.
struct StartupProducts {
    QString dataDirectory;
    std::unique_ptr<ActiveSyncController> activeSync;
    std::unique_ptr<ThemeModeController> theme;
    std::unique_ptr<VideoSizeController> videoSize;
    std::unique_ptr<VideoPositionController> videoPosition;
    std::unique_ptr<ValueHolder<bool>> videoVisible;

    StartupProducts();
    StartupProducts(StartupProducts &&) noexcept;
    StartupProducts &operator=(StartupProducts &&) noexcept;
    ~StartupProducts();
};

// Creates the services in their fixed order; throws only StartupFailure.
Task<StartupProducts> buildStageQuire(StartupInputs inputs);

// The library database path, or the placeholder text when it cannot be found (logged).
Task<QString> resolveDatabasePathSafely(DataDirectory &dataDirectory);
