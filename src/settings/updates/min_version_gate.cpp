/*
 * Raises the gate's flag when the running version lies below the manifest's minimum, with the
 * whole check run once and its outcome shared.
 */
#include "settings/updates/min_version_gate.h"

#include "settings/updates/update_manifest_source.h"
#include "settings/updates/versions.h"

Task<> MinVersionGate::checkOnce(QString runningVersion)
{
    Task<bool> once = m_once.run([this, runningVersion] { return check(runningVersion); });
    co_await once;
}

Task<bool> MinVersionGate::check(QString runningVersion)
{
    const std::optional<UpdateManifest> manifest = co_await m_manifest.fetchLatestUpdateManifestOnce();
    // A fetch that gave no manifest leaves the flag false, so a failed request never closes the
    // gate.
    if (!manifest || !isBelowMinimumVersion(runningVersion, manifest->minimumVersion))
        co_return false;
    m_belowMinimum.set(true);
    co_return true;
}
