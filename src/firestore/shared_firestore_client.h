#pragma once

#include "firestore/firestore_grpc_client.h"

#include <functional>
#include <memory>

// The one Firestore client of the process, made for one authentication service: every gRPC store
// gets its client here, so that they share one channel. Made once at start-up and passed on.
class SharedFirestoreGrpcClient {
public:
    using MakeClient = std::function<std::shared_ptr<FirestoreGrpcClient>(IdTokenSource &service)>;

    explicit SharedFirestoreGrpcClient(MakeClient makeClient) : m_makeClient(std::move(makeClient)) {}

    // The client made for this service; for another service, the old client is shut down (calls
    // in flight go on) and a new one is made.
    std::shared_ptr<FirestoreGrpcClient> sharedFirestoreGrpcClient(IdTokenSource &service)
    {
        if (m_client && &m_client->tokenSource() == &service)
            return m_client;
        if (m_client)
            m_client->dispose();
        m_client = m_makeClient(service);
        return m_client;
    }

    // At exit: the client, if any, stops and cancels its calls in flight.
    void terminate()
    {
        if (m_client)
            m_client->terminate();
    }

private:
    MakeClient m_makeClient;
    std::shared_ptr<FirestoreGrpcClient> m_client;
};
