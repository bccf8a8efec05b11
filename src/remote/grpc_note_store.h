#pragma once

#include "remote/grpc_entity_store.h"

class LocalIdentity;

// The band's notes over the system's own Firestore client: every band-visible note and the
// signed-in member's own private notes. The first full set of each stream also removes the band
// notes of other members that this device holds and the server no longer lists.
class GrpcNoteStore final : public GrpcEntityStore {
public:
    GrpcNoteStore(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random, const LocalIdentity &identity,
                  CachedIds cachedBandNoteIds);
};
