/*
 * Works out which join service and web host the build talks to, and assembles the band services in
 * dependency order. The network manager comes first, then the join client that uses it, then the
 * band manager that uses the client. The link listener is made last, and only when the host hands
 * links over.
 */
#include "band/band_startup.h"

#include "band/join_api_client.h"
#include "band/join_link_listener.h"
#include "band/shipped_samples.h"
#include "band_rules/pending_link_holders.h"
#include "common/errors.h"
#include "common/log.h"
#include "import/resource_asset_bundle.h"
#include "settings/config/build_info.h"
#include "settings/config/cloud_endpoints.h"
#include "settings/config/env_config.h"

#include <QNetworkAccessManager>

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// destroying or moving them needs the full types.
BandServices::BandServices() = default;
BandServices::BandServices(BandServices &&) noexcept = default;
BandServices &BandServices::operator=(BandServices &&) noexcept = default;
BandServices::~BandServices() = default;

BandEndpoints bandEndpointsOfBuild()
{
    try {
        const EnvConfig config = EnvConfig::forEnv(compiledEnv());
        // Only a StateError becomes empty endpoints; other exceptions reach the caller.
        return {CloudEndpoints::forConfig(config).service, config.webHost};
    } catch (const StateError &error) {
        logDebug(QStringLiteral("Band service unavailable: ") + error.message());
        return {};
    }
}

BandServices startBandServices(BandStartInputs inputs)
{
    BandServices services;
    // The client and the manager are given references to heap objects, so these stay valid when
    // BandServices is moved out. Members are destroyed in reverse order, users before what they
    // use.
    services.network = std::make_unique<QNetworkAccessManager>();
    services.joinApi = std::make_unique<JoinApiClient>(*services.network, inputs.clock, inputs.endpoints.joinService, BuildInfo::load().version);
    ResourceAssetBundle assets;
    services.manager = std::make_unique<BandManager>(BandManagerServices{.auth = inputs.auth,
                                                                         .repositories = inputs.repositories,
                                                                         .joinApi = *services.joinApi,
                                                                         .unsynced = inputs.unsynced,
                                                                         .activeBand = inputs.activeBand,
                                                                         .activeSync = inputs.activeSync,
                                                                         .identity = inputs.identity,
                                                                         .clock = inputs.clock,
                                                                         .shippedSamples = shippedSampleCharts(assets)});
    // Without incoming links linkListener stays null, so callers must check it before use.
    if (inputs.incomingLinks != nullptr) {
        services.linkListener = std::make_unique<JoinLinkListener>(*inputs.incomingLinks, inputs.endpoints.webHost);
        // The callbacks capture nothing and reach the pending holders through their instances, so
        // they do not depend on where this struct lives.
        services.linkListener->start([](const QString &code) { PendingJoinCode::instance().set(code); },
                                     [](const QString &file) { PendingImportFile::instance().set(file); });
    }
    return services;
}
