#pragma once

#include "remote/grpc_entity_store.h"

// The band's songs over the system's own Firestore client.
class GrpcSongStore final : public GrpcEntityStore {
public:
    GrpcSongStore(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random)
        : GrpcEntityStore(std::move(client), clock, random, QStringLiteral("songs"))
    {
    }
};
