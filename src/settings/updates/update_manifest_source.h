#pragma once

#include "common/async/run_once.h"
#include "common/async/task.h"
#include "settings/updates/update_manifest.h"

#include <optional>

// Where the update manifest comes from: one request each time it is asked; none for any failure
// (no connection, the 3-second limit, another status than 200, a body that is no manifest).
class UpdateManifestSource {
public:
    virtual ~UpdateManifestSource() = default;
    virtual Task<std::optional<UpdateManifest>> fetchLatestUpdateManifest() = 0;
};

// The manifest of this run: the first ask makes the one request, every later ask shares its
// answer; a failed request is not retried within the run.
class LatestUpdateManifest {
public:
    explicit LatestUpdateManifest(UpdateManifestSource &source) : m_source(source) {}

    Task<std::optional<UpdateManifest>> fetchLatestUpdateManifestOnce()
    {
        return m_once.run([this] { return m_source.fetchLatestUpdateManifest(); });
    }

private:
    UpdateManifestSource &m_source;
    RunOnce<std::optional<UpdateManifest>> m_once;
};
