#pragma once

#include "firestore/firestore_endpoint.h"
#include "firestore/shared_firestore_client.h"
#include "sync/band_sync_engines.h"

#include <QRandomGenerator>
#include <memory>

class Clock;
class IdTokenSource;
class LocalIdentity;
class MarketingConsentStore;
class NoteSyncStore;
class RemoteMemberStore;

// The cloud stores of a run signed in through the REST identity session: every store over the
// one Firestore client of that session, made once at start-up.
class GrpcCloudStores {
public:
    struct Services {
        IdTokenSource &tokens;
        Clock &clock;
        const LocalIdentity &identity;
        NoteSyncStore &noteSync;
    };

    // The random source seeds each listen session's back-off jitter.
    GrpcCloudStores(FirestoreEndpoint endpoint, Services services, QRandomGenerator random);
    ~GrpcCloudStores();
    GrpcCloudStores(const GrpcCloudStores &) = delete;
    GrpcCloudStores &operator=(const GrpcCloudStores &) = delete;

    // The songs, setlists, notes (every band note and the signed-in member's own) and roster of a band.
    BandRemoteStores forBand();
    std::unique_ptr<RemoteMemberStore> memberStore();
    MarketingConsentStore &consent() { return *m_consent; }
    // At exit: the shared client closes its channel and cancels its calls in flight; every
    // store's later call fails.
    void terminate() { m_clients.terminate(); }

private:
    std::shared_ptr<FirestoreGrpcClient> client();

    Services m_services;
    QRandomGenerator m_random;
    SharedFirestoreGrpcClient m_clients;
    std::unique_ptr<MarketingConsentStore> m_consent;
};
