#pragma once

#include "settings/updates/update_manifest_source.h"

#include <QFuture>
#include <QPromise>
#include <memory>
#include <qcoro/qcorofuture.h>

// A manifest source that answers a prepared manifest, at once or when the test releases it, and
// counts the requests it was asked to make.
class FakeUpdateManifestSource final : public UpdateManifestSource {
public:
    Task<std::optional<UpdateManifest>> fetchLatestUpdateManifest() override
    {
        ++requests;
        if (hold) {
            const auto pending = m_pending;
            co_return co_await pending->future();
        }
        co_return std::optional<UpdateManifest>(manifest); // a copy: QCoro moves from a returned lvalue
    }

    // Answers the requests that were held with the prepared manifest.
    void release()
    {
        m_pending->addResult(manifest);
        m_pending->finish();
    }

    std::optional<UpdateManifest> manifest;
    bool hold = false;
    int requests = 0;

private:
    std::shared_ptr<QPromise<std::optional<UpdateManifest>>> m_pending = [] {
        auto promise = std::make_shared<QPromise<std::optional<UpdateManifest>>>();
        promise->start();
        return promise;
    }();
};
