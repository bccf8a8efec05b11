#pragma once

#include "settings/updates/min_version_gate.h"
#include "settings/updates/update_check_controller.h"
#include "settings/updates/update_manifest_source.h"

// The update checks of one run: the update check and the minimum-version gate share one manifest
// request. Created once with the shell.
struct UpdateChecks {
    explicit UpdateChecks(UpdateManifestSource &source) : manifest(source), controller(manifest), gate(manifest) {}
    UpdateChecks(const UpdateChecks &) = delete;
    UpdateChecks &operator=(const UpdateChecks &) = delete;

    // The checks still waiting for the manifest run to their end, so that none resumes into
    // freed checks; starts none.
    Task<> settle()
    {
        Task<> update = controller.settle();
        co_await update;
        Task<> minimum = gate.settle();
        co_await minimum;
    }

    LatestUpdateManifest manifest;
    UpdateCheckController controller;
    MinVersionGate gate;
};
