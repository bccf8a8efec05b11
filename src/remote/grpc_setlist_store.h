#pragma once

#include "remote/grpc_entity_store.h"

// The band's setlists over the system's own Firestore client.
class GrpcSetlistStore final : public GrpcEntityStore {
public:
    GrpcSetlistStore(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random)
        : GrpcEntityStore(std::move(client), clock, random, QStringLiteral("setlists"))
    {
    }
};
