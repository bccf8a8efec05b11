#pragma once

#include "common/clock.h"
#include "firestore/firestore_grpc_client.h"
#include "sync/account/marketing_consent_store.h"

#include <functional>
#include <memory>

// The marketing-email choice over the system's own Firestore client, which it asks for at each
// call: made at start-up, the store opens no channel until the choice is read or recorded.
class GrpcMarketingConsentStore final : public MarketingConsentStore {
public:
    using Client = std::function<std::shared_ptr<FirestoreGrpcClient>()>;

    GrpcMarketingConsentStore(Client client, Clock &clock);

    // A "marketingOptIn" that is not a bool fails with DecodeError.
    Task<std::optional<bool>> readOptIn(QString uid) override;
    // Merges "marketingOptIn" and "marketingOptInUpdatedAt" (the device's UTC milliseconds, an
    // integer). A failure is logged and passed on, so that the caller can put its switch back.
    Task<> recordOptIn(bool optIn, QString uid) override;

private:
    Client m_client;
    Clock &m_clock;
};
