#include "sync/firestore_v1/firestore_endpoint.h"

namespace {
constexpr int kEmulatorPort = 8080;
constexpr int kServicePort = 443;
} // namespace

FirestoreEndpoint FirestoreEndpoint::forEnv(const EnvConfig &config)
{
    if (config.useEmulators)
        return {QStringLiteral("127.0.0.1"), kEmulatorPort, true, config.projectId};
    return {QStringLiteral("firestore.googleapis.com"), kServicePort, false, config.projectId};
}
