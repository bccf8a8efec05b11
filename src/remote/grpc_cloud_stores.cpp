/*
 * Builds the stores of a signed-in session over the client that client() returns for the session's
 * token source. Band stores get that client when they are made, while the consent store asks for
 * it through a function.
 */
#include "remote/grpc_cloud_stores.h"

#include "data/repository/note_sync_store.h"
#include "remote/grpc_marketing_consent_store.h"
#include "remote/grpc_member_store.h"
#include "remote/grpc_note_store.h"
#include "remote/grpc_setlist_store.h"
#include "remote/grpc_song_store.h"

// The clock is captured by reference and must outlive this object. The consent store's function
// captures this, which stays valid because the object can be neither copied nor moved.
GrpcCloudStores::GrpcCloudStores(FirestoreEndpoint endpoint, Services services, QRandomGenerator random)
    : m_services(services), m_random(random),
      m_clients([endpoint = std::move(endpoint), &clock = services.clock](IdTokenSource &tokens) {
          return std::make_shared<FirestoreGrpcClient>(endpoint, tokens, clock);
      }),
      m_consent(std::make_unique<GrpcMarketingConsentStore>([this] { return client(); }, services.clock))
{
}

GrpcCloudStores::~GrpcCloudStores() = default;

std::shared_ptr<FirestoreGrpcClient> GrpcCloudStores::client()
{
    return m_clients.sharedFirestoreGrpcClient(m_services.tokens);
}

BandRemoteStores GrpcCloudStores::forBand()
{
    NoteSyncStore &noteSync = m_services.noteSync;
    BandRemoteStores stores;
    // Each store gets a generator with a freshly drawn seed; copies of m_random would all produce
    // the same sequence.
    stores.songs = std::make_unique<GrpcSongStore>(client(), m_services.clock, QRandomGenerator(m_random.generate()));
    stores.setlists = std::make_unique<GrpcSetlistStore>(client(), m_services.clock, QRandomGenerator(m_random.generate()));
    // The callback refers to the note sync store directly, so that store must outlive the one made
    // here.
    stores.notes = std::make_unique<GrpcNoteStore>(client(), m_services.clock, QRandomGenerator(m_random.generate()), m_services.identity,
                                                   [&noteSync](QString bandId) { return noteSync.cachedBandNoteIds(std::move(bandId)); });
    stores.members = memberStore();
    return stores;
}

std::unique_ptr<RemoteMemberStore> GrpcCloudStores::memberStore()
{
    return std::make_unique<GrpcMemberStore>(client(), m_services.clock, QRandomGenerator(m_random.generate()));
}
