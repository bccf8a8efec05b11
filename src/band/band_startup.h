#pragma once

#include "band/band_manager.h"

#include <QString>
#include <QUrl>
#include <memory>

class IncomingLinks;
class JoinApiClient;
class JoinLinkListener;
class QNetworkAccessManager;

// Where the band service talks to and what its links name.
struct BandEndpoints {
    QUrl joinService;
    QString webHost;
};

// The build's; a configuration that cannot be used leaves both empty, so every join call fails
// and no link is a join link.
BandEndpoints bandEndpointsOfBuild();

// The band side of the run, made once by start-up: the join client, the band manager and the
// listener of the links the host was opened with.
struct BandServices {
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<JoinApiClient> joinApi;
    std::unique_ptr<BandManager> manager;
    std::unique_ptr<JoinLinkListener> linkListener;

    BandServices();
    BandServices(BandServices &&) noexcept;
    BandServices &operator=(BandServices &&) noexcept;
    ~BandServices();
};

struct BandStartInputs {
    AuthService &auth;
    Repositories &repositories;
    UnsyncedBandsController &unsynced;
    ActiveBandController &activeBand;
    ActiveSyncController &activeSync;
    LocalIdentity &identity;
    Clock &clock;
    BandEndpoints endpoints;
    // None: no host hands links over.
    IncomingLinks *incomingLinks = nullptr;
};

// Builds the services and starts the link listener, whose codes and files go to the pending
// join code and the pending import file.
BandServices startBandServices(BandStartInputs inputs);
