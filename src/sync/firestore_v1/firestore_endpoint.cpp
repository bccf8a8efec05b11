#include "sync/firestore_v1/firestore_endpoint.h"

#include "config/cloud_endpoints.h"

FirestoreEndpoint FirestoreEndpoint::forEnv(const EnvConfig &config)
{
    // One place knows where the cloud services are: the build's cloud endpoints.
    const CloudEndpoints endpoints = CloudEndpoints::forConfig(config);
    return {endpoints.firestoreHost, endpoints.firestorePort, !endpoints.firestoreTls, config.projectId};
}
