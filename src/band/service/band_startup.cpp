/*
 * Creates the band services at startup and wires them together. The network manager feeds the join
 * client, which the band manager then uses, and incoming links are parked in the pending holders.
 * Endpoints are worked out separately and handed in with the other inputs.
 */
#include "band/service/band_startup.h"

#include "band/core/pending_link_holders.h"
#include "band/service/join_api_client.h"
#include "band/service/join_link_listener.h"
#include "band/service/shipped_samples.h"
#include "common/errors.h"
#include "common/log.h"
#include "config/build_info.h"
#include "config/cloud_endpoints.h"
#include "config/env_config.h"
#include "import/resource_asset_bundle.h"

#include <QNetworkAccessManager>

// These are defined here, where the types owned by the unique_ptr members are complete, as
// destroying them requires.
BandServices::BandServices() = default;
BandServices::BandServices(BandServices &&) noexcept = default;
BandServices &BandServices::operator=(BandServices &&) noexcept = default;
BandServices::~BandServices() = default;

BandEndpoints bandEndpointsOfBuild()
{
    try {
        const EnvConfig config = EnvConfig::forEnv(compiledEnv());
        return {CloudEndpoints::forConfig(config).service, config.webHost};
    } catch (const StateError &error) {
        logDebug(QStringLiteral("Band service unavailable: ") + error.message());
        // Empty endpoints let startup go on; a JoinApiClient given the empty address fails each
        // call with a StateError.
        return {};
    }
}

BandServices startBandServices(BandStartInputs inputs)
{
    BandServices services;
    // Created before the client, which keeps a reference to it. Being on the heap, it stays at the
    // same address when BandServices is moved.
    services.network = std::make_unique<QNetworkAccessManager>();
    services.joinApi = std::make_unique<JoinApiClient>(*services.network, inputs.clock, inputs.endpoints.joinService, BuildInfo::load().version);
    ResourceAssetBundle assets;
    services.manager = std::make_unique<BandManager>(BandManagerServices{inputs.auth, inputs.repositories, *services.joinApi, inputs.unsynced,
                                                                         inputs.activeBand, inputs.activeSync, inputs.identity, inputs.clock,
                                                                         shippedSampleCharts(assets)});
    if (inputs.incomingLinks != nullptr) {
        services.linkListener = std::make_unique<JoinLinkListener>(*inputs.incomingLinks, inputs.endpoints.webHost);
        // start reads the launching link at once, so a pending code or file may be set before this
        // function returns.
        services.linkListener->start([](const QString &code) { PendingJoinCode::instance().set(code); },
                                     [](const QString &file) { PendingImportFile::instance().set(file); });
    }
    return services;
}
