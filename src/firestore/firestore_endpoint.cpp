#include "firestore/firestore_endpoint.h"

#include "settings/config/cloud_endpoints.h"

FirestoreEndpoint FirestoreEndpoint::forEnv(const EnvConfig &config)
{
    // One place knows where the cloud services are: the build's cloud endpoints.
    return at(CloudEndpoints::forConfig(config), config.projectId);
}

FirestoreEndpoint FirestoreEndpoint::at(const CloudEndpoints &endpoints, const QString &projectId)
{
    return {endpoints.firestoreHost, endpoints.firestorePort, !endpoints.firestoreTls, projectId};
}
