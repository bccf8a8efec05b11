#pragma once

#include "common/async/task.h"
#include "common/clock.h"
#include "firestore/firestore_endpoint.h"
#include "firestore/firestore_messages.h"
#include "firestore/id_token_source.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace grpc {
class Channel;
class ClientContext;
template<class RequestType, class ResponseType>
class TemplatedGenericStub;
class ByteBuffer;
} // namespace grpc

class FirestoreListenCall;

// The system's own client of google.firestore.v1.Firestore over one gRPC channel: Listen,
// Commit and GetDocument on their full method paths with already encoded bytes. Every call
// carries the user's ID token and the routing headers. gRPC answers on its own threads; the
// answers come back to the thread that made the client (the UI thread) as copied values, and an
// answer whose caller is gone is dropped.
class FirestoreGrpcClient {
public:
    static constexpr std::chrono::seconds kUnaryTimeLimit{30};

    FirestoreGrpcClient(FirestoreEndpoint endpoint, IdTokenSource &tokens, Clock &clock);
    ~FirestoreGrpcClient();
    FirestoreGrpcClient(const FirestoreGrpcClient &) = delete;
    FirestoreGrpcClient &operator=(const FirestoreGrpcClient &) = delete;

    const IdTokenSource &tokenSource() const { return m_tokens; }
    const FirestoreEndpoint &endpoint() const { return m_endpoint; }

    // projects/<project id>/databases/(default)
    QString database() const;
    // The database + "/documents".
    QString documentsRoot() const;
    // The full name of a path such as bands/<band id>/songs/<song id>.
    QString documentName(const QString &path) const;
    // The routing header's value: "database=" + the database, percent-encoded as a URI component.
    QString requestParams() const;

    // The ID token; fails with FirestoreAuthUnavailable when there is none.
    Task<QString> idToken();
    // A token renewed because the server refused the last one; FirestoreAuthUnavailable when none.
    Task<QString> refreshedIdToken();

    // Starts a Listen call whose one request is the given bytes; the caller cancels it when done.
    std::unique_ptr<FirestoreListenCall> listen(const QByteArray &request, const QString &token);
    // Completes when the server accepted the commit.
    Task<CommitAck> commit(QByteArray request);
    // The document, or none when it does not exist.
    Task<std::optional<FirestoreDocument>> getDocument(QString name);

    // Shuts the channel down: calls in flight go on, no new call starts.
    void dispose();
    // Shuts the channel down as dispose does and cancels every call still in flight, whose
    // callers then fail with CANCELLED: nothing answers once the application is going away.
    void terminate();
    bool isDisposed() const { return m_disposed; }

private:
    // One attempt of a unary call with the given token; its response bytes, or a GrpcStatusError.
    Task<QByteArray> unaryOnce(const char *method, QByteArray request, QString token);
    // A unary call; an UNAUTHENTICATED answer gets one more attempt with a renewed token.
    Task<QByteArray> unary(const char *method, QByteArray request);
    void addCallMetadata(grpc::ClientContext &context, const QString &token) const;
    // Remembers a started call for terminate, forgetting those that have ended.
    void track(const std::shared_ptr<grpc::ClientContext> &context);

    FirestoreEndpoint m_endpoint;
    IdTokenSource &m_tokens;
    Clock &m_clock;
    std::shared_ptr<grpc::Channel> m_channel;
    std::unique_ptr<grpc::TemplatedGenericStub<grpc::ByteBuffer, grpc::ByteBuffer>> m_stub;
    // The receiver of answers on this thread; calls in flight keep it alive.
    std::shared_ptr<QObject> m_mailbox;
    std::vector<std::weak_ptr<grpc::ClientContext>> m_calls;
    bool m_disposed = false;
};

// One open Listen call, read on the thread that started it. Cancelling (or destroying the
// handle) ends the call; answers that arrive afterwards are dropped.
class FirestoreListenCall {
public:
    struct State;
    explicit FirestoreListenCall(std::shared_ptr<State> state);
    ~FirestoreListenCall();
    FirestoreListenCall(const FirestoreListenCall &) = delete;
    FirestoreListenCall &operator=(const FirestoreListenCall &) = delete;

    // The next response in arrival order; none when the server ended the stream normally. Fails
    // with a GrpcStatusError when the call failed, or a ProtoFormatError for a response that
    // cannot be decoded (the call is then cancelled).
    Task<std::optional<ListenResponse>> next();
    void cancel();

private:
    std::shared_ptr<State> m_state;
};
