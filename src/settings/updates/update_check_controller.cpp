/*
 * Finds out once per run whether a newer version exists and publishes the answer as one observable
 * state.
 */
#include "settings/updates/update_check_controller.h"

#include "data/repository/settings_repository.h"
#include "settings/updates/update_dismissal_policy.h"
#include "settings/updates/update_manifest_source.h"
#include "settings/updates/versions.h"

Task<> UpdateCheckController::checkOnce(QString runningVersion, SettingsRepository &settings)
{
    // The version is copied but the settings are held by reference, so the repository must outlive
    // the check.
    Task<bool> once = m_once.run([this, runningVersion, &settings] { return check(runningVersion, settings); });
    co_await once;
}

Task<bool> UpdateCheckController::check(QString runningVersion, SettingsRepository &settings)
{
    const std::optional<UpdateManifest> manifest = co_await m_manifest.fetchLatestUpdateManifestOnce();
    if (!manifest || !isNewerVersion(manifest->version, runningVersion))
        co_return false;
    const std::optional<QString> dismissedAt = co_await settings.get(kDismissedAtVersionKey);
    // Version and dialog flag go out in one set, so observers never see the new version with an
    // outdated flag.
    m_state.set(UpdateCheckState{manifest->version,
                                 UpdateDismissalPolicy::shouldShowDialog(dismissedAt, runningVersion, manifest->version)});
    co_return true;
}

void UpdateCheckController::markDialogShown()
{
    // Changing a copy of the state keeps latestVersion, so the indicator outlives the dialog.
    UpdateCheckState next = m_state.value();
    next.shouldShowDialog = false;
    m_state.set(std::move(next));
}

Task<> UpdateCheckController::dismiss(QString runningVersion, SettingsRepository &settings)
{
    // The running version is stored, not the latest: a dismissal made on 1.2 lapses once 1.3 runs.
    co_await settings.set(kDismissedAtVersionKey, runningVersion);
    markDialogShown();
}
