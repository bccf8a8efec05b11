#pragma once

#include "common/async/run_once.h"
#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QString>

class LatestUpdateManifest;

// Closes cloud sync for the rest of the run when the running version lies below the manifest's
// minimum; a missing, non-text or blank minimum never closes it.
class MinVersionGate {
public:
    explicit MinVersionGate(LatestUpdateManifest &manifest) : m_manifest(manifest) {}

    // The first call checks; later calls share its outcome.
    Task<> checkOnce(QString runningVersion);

    // Waits for a check in flight; starts none.
    Task<> settle() { return m_once.settle(); }
    // False until the check finds the running version too old; then true for the run.
    ValueHolder<bool> &belowMinimum() { return m_belowMinimum; }

private:
    Task<bool> check(QString runningVersion);

    LatestUpdateManifest &m_manifest;
    RunOnce<bool> m_once;
    ValueHolder<bool> m_belowMinimum{false};
};
