/*
 * Sets up the shared entity store for the "notes" collection with a query filter and a source of
 * cached ids; the watching itself is inherited.
 */
#include "remote/grpc_note_store.h"

#include "data/repository/local_identity.h"

// The filter holds identity by reference, so identity must outlive the store. For uid u1 it
// matches notes owned by u1 or visible to the band; another member's private note matches neither.
GrpcNoteStore::GrpcNoteStore(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random,
                             const LocalIdentity &identity, CachedIds cachedBandNoteIds)
    : GrpcEntityStore(
          std::move(client), clock, random, QStringLiteral("notes"),
          [&identity]() -> std::optional<QueryFilter> {
              // The uid as watchAll is called; "local-user" while nobody is signed in.
              return QueryFilter{AnyOf{{QueryFilter{FieldEquals{QStringLiteral("ownerUid"), FieldValue(identity.updatedBy())}},
                                        QueryFilter{FieldEquals{QStringLiteral("visibility"), FieldValue(QStringLiteral("band"))}}}}};
          },
          std::move(cachedBandNoteIds))
{
}
