#include "ui/startup/startup_sequence.h"

#include "analytics/pilot_analytics.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "db/data_directory.h"
#include "settings/band_state.h"
#include "settings/theme_mode_controller.h"
#include "settings/video_position_controller.h"
#include "settings/video_size.h"
#include "ui/startup/startup_step.h"

StartupProducts::StartupProducts() = default;
StartupProducts::StartupProducts(StartupProducts &&) noexcept = default;
StartupProducts &StartupProducts::operator=(StartupProducts &&) noexcept = default;
StartupProducts::~StartupProducts() = default;

namespace {

Task<StartupProducts> runSteps(StartupInputs inputs)
{
    StartupProducts products;
    products.dataDirectory = co_await startupStep<QString>(QStringLiteral("Data directory resolution"),
                                                           [&] { return inputs.dataDirectory.dataDirectory(); });
    // The preference store opens on first use by its readers.
    co_await startupStep<void>(QStringLiteral("Device settings storage initialization"), []() -> Task<> { co_return; });

    // Joins when the subsystems land, in this order: the artwork disk cache; the authentication
    // service (offline here); analytics and crash reporting only when the cloud SDK started.
    fireAndForget(initDesktopTelemetry(), QStringLiteral("desktop telemetry"));
    // Joins here: the window placement controller and "Desktop window setup"; the repositories and
    // library snapshots, "Database open/migration", "Fresh-container session purge", the identity
    // mirror; then the sync status and sync-now holders.
    products.activeSync = std::make_unique<ActiveSyncController>();

    products.theme = co_await startupStep<std::unique_ptr<ThemeModeController>>(
        QStringLiteral("Theme initialization"), [&] { return ThemeModeController::load(inputs.preferences); });
    // Joins here with the settings repository: "Chart font initialization".
    products.videoSize = co_await startupStep<std::unique_ptr<VideoSizeController>>(
        QStringLiteral("Video size initialization"), [&] { return VideoSizeController::load(inputs.preferences); });
    products.videoPosition = co_await startupStep<std::unique_ptr<VideoPositionController>>(
        QStringLiteral("Video position initialization"), [&] { return VideoPositionController::load(inputs.preferences); });
    // Joins here: "Library art size initialization".
    products.videoVisible = std::make_unique<ValueHolder<bool>>(false);
    // Joins here with the settings repository: "Band state initialization", "Unsynced-bands state
    // initialization", "Sync-failed-bands state initialization"; then the join client and band
    // manager, the cloud launch guard, the players and exit observer, the backup service, the
    // auth-state listener, the marketing-consent store, the art cache sweep, the band menu opener,
    // the join-link listener and the engine factory.
    co_return products;
}

} // namespace

Task<StartupProducts> buildStageQuire(StartupInputs inputs)
{
    try {
        co_return co_await runSteps(inputs);
    } catch (const StartupFailure &) {
        throw;
    } catch (...) {
        throw StartupFailure::from(kUnknownDatabasePath, std::current_exception(), QString(), kOutsideNamedStep);
    }
}

Task<QString> resolveDatabasePathSafely(DataDirectory &dataDirectory)
{
    try {
        co_return co_await dataDirectory.databasePath();
    } catch (...) {
        logDebug(QStringLiteral("Failed to resolve database path: ") + describeException(std::current_exception()));
        co_return kUndeterminedDatabasePath;
    }
}
