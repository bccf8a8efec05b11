#pragma once

#include "settings/updates/update_manifest_source.h"

#include <QUrl>
#include <chrono>

class Clock;

// The manifest over HTTPS: a GET of the manifest address with a client of its own, closed in every
// case; TLS certificates are verified. The answer must come within 3 seconds with status 200 and
// a well-formed manifest; anything else is none, and nothing is logged or shown.
class HttpUpdateManifestSource final : public UpdateManifestSource {
public:
    static constexpr std::chrono::seconds kManifestTimeLimit{3};

    // An empty address fetches nothing.
    HttpUpdateManifestSource(QUrl manifestUrl, Clock &clock) : m_url(std::move(manifestUrl)), m_clock(clock) {}

    Task<std::optional<UpdateManifest>> fetchLatestUpdateManifest() override;

private:
    QUrl m_url;
    Clock &m_clock;
};
