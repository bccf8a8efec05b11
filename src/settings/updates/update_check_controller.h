#pragma once

#include "common/async/run_once.h"
#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <optional>

class LatestUpdateManifest;
class SettingsRepository;

// What the update check found: the newer version the manifest names (kept for the whole run) and
// whether the update dialog is still to be shown.
struct UpdateCheckState {
    std::optional<QString> latestVersion;
    bool shouldShowDialog = false;

    bool operator==(const UpdateCheckState &) const = default;
};

// Tells the user about a newer version: a dialog once, and an indicator for the rest of the run.
class UpdateCheckController {
public:
    // The settings key of the running version at which the user asked not to be warned again.
    static inline const QString kDismissedAtVersionKey = QStringLiteral("update_dismissed_at_version");

    explicit UpdateCheckController(LatestUpdateManifest &manifest) : m_manifest(manifest) {}

    // The first call checks; later calls share its outcome and their arguments are not used.
    Task<> checkOnce(QString runningVersion, SettingsRepository &settings);
    // Waits for a check in flight; starts none.
    Task<> settle() { return m_once.settle(); }
    // The dialog has been shown: it does not come again in this run.
    void markDialogShown();
    // The user ticked "don't warn me on future launches" while running this version.
    Task<> dismiss(QString runningVersion, SettingsRepository &settings);

    ValueHolder<UpdateCheckState> &state() { return m_state; }

private:
    Task<bool> check(QString runningVersion, SettingsRepository &settings);

    LatestUpdateManifest &m_manifest;
    RunOnce<bool> m_once;
    ValueHolder<UpdateCheckState> m_state;
};
