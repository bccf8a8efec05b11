#pragma once

#include "fakes/firestore_wire.h"
#include "firestore/firestore_endpoint.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace grpc {
class Server;
class CallbackGenericService;
} // namespace grpc

// A Firestore v1 server on 127.0.0.1 (plain text, a free port) that speaks the real wire format:
// Commit, GetDocument and Listen over documents held by full name, with a token-to-uid map for
// the "authorization" header and injections of the failures a band meets on stage Wi-Fi. RunQuery
// and every other method answer UNIMPLEMENTED. As the real server, it refuses arrays directly
// inside arrays, ends a listen whose parent is no document by removing its target (cause
// INVALID_ARGUMENT), and sends a document's fields in another order than they were written.
// Thread-safe: gRPC serves on its own threads.
class FakeFirestoreServer {
public:
    struct StoredDocument {
        FieldMap fields;
        qint64 createMillis = 0;
        qint64 updateMillis = 0;
        qint64 version = 0;
    };

    struct CallRecord {
        QString method;
        std::multimap<std::string, std::string> metadata;
    };

    explicit FakeFirestoreServer(QString projectId = QStringLiteral("demo-fake"));
    ~FakeFirestoreServer();
    FakeFirestoreServer(const FakeFirestoreServer &) = delete;
    FakeFirestoreServer &operator=(const FakeFirestoreServer &) = delete;

    FirestoreEndpoint endpoint() const;
    QString database() const;
    // The full name of a path such as bands/b1/songs/s1.
    QString documentName(const QString &path) const;

    void addToken(const QString &token, const QString &uid);

    // Writes as another device would: open listens see the change.
    void putDocument(const QString &path, const FieldMap &fields);
    void deleteDocument(const QString &path);
    std::optional<StoredDocument> document(const QString &path) const;
    std::size_t documentCount() const;
    // The documents of a collection such as bands/b1/songs, by id.
    std::map<QString, StoredDocument> documents(const QString &collectionPath) const;

    std::vector<CallRecord> calls() const;
    int callCount(const QString &method) const;
    int callCount() const;
    int openListens() const;
    // Whether every call has its answer and every open Listen has sent what it had; held answers
    // count as given.
    bool idle() const;
    // Grows with every call that arrives or ends and every Listen response sent: a test that
    // waits for the wire to go quiet watches it.
    quint64 activity() const;
    // The first request of every Listen call, in order.
    std::vector<ListenRequestFields> listenRequests() const;

    // Told of every write stored, write dropped and call refused, on gRPC's threads with the
    // server's lock held: for a test's step log.
    void setTrace(std::function<void(const QString &)> trace);

    // Injections.
    // The next calls of the method (Commit, GetDocument, Listen) fail with the code.
    void failNextCalls(const QString &method, int count, int code, const QString &message = QStringLiteral("injected"));
    // The token is refused once with UNAUTHENTICATED, then accepted again.
    void refuseTokenOnce(const QString &token);
    // Calls of the uid on documents under the path fail with PERMISSION_DENIED; a Listen gets
    // its target removed with cause 7.
    void denyPath(const QString &pathPrefix, const QString &uid);
    // From now on writes under bands/ follow the roles of docs/band-roles.md, read from the
    // caller's member document: leaders write anything, contributors songs and notes, members
    // notes, and everyone stamps their own sync time and removes their own membership. The rest
    // fails with PERMISSION_DENIED.
    void enforceBandRoles();
    // The next write is answered as accepted but not stored.
    void dropNextWrite();
    // The next calls of the method are carried out, but answer UNAVAILABLE as if the answer was lost.
    void loseNextAnswers(const QString &method, int count);
    // Forgets the failures, refusals, lost answers and dropped write not met yet, and releases held answers.
    void clearFaults();
    // Unary answers wait until released.
    void holdUnaryAnswers();
    void releaseUnaryAnswers();
    // Gives the answers held so far; later ones still wait.
    void answerHeldCalls();
    // Ends every open Listen with UNAVAILABLE.
    void resetListenStreams();
    // Sends every open Listen an existence filter with the count.
    void sendExistenceFilter(qint32 count);
    // Sends every open Listen a RESET followed by the full set and CURRENT.
    void sendReset();
    // Sends every open Listen a REMOVE of its target, with the cause when given.
    void removeTarget(const std::optional<TargetChangeCause> &cause);
    // Resume tokens issued before now are forgotten: resuming with one gets RESET and the full set.
    void forgetResumeTokens();

private:
    class UnaryReactor;
    class ListenReactor;
    class Service;
    friend class Service;

    struct Tombstone {
        QString name;
        qint64 sequence = 0;
    };

    // Everything below is guarded by m_mutex.
    std::optional<int> injectedFailure(const QString &method, QString *message);
    // The uid of the call's token, or the status that refuses it.
    std::optional<QString> authenticate(const std::multimap<std::string, std::string> &metadata, int *code, QString *message);
    bool denied(const QString &uid, const QString &name) const;
    bool rolesRefuse(const QString &uid, const CommitWriteFields &write, const QString &name) const;
    QByteArray resumeToken() const;
    std::optional<qint64> sequenceOf(const std::optional<QByteArray> &token) const;
    void store(const QString &name, const std::optional<FieldMap> &fields);
    void publish(const QString &name);
    void trace(const QString &line) const;
    // Whether a listen may name it as its parent: the documents root, or a document.
    bool isParentName(const QString &name) const;
    // A document's path below the database's documents, such as bands/b1/songs/s1.
    QString pathOf(const QString &name) const;
    // Runs a unary call; the response bytes or a status.
    QByteArray answerUnary(const CallRecord &call, const QByteArray &request, int *code, QString *message);
    QByteArray carryOutUnary(const CallRecord &call, const QByteArray &request, int *code, QString *message);

    QString m_projectId;
    std::unique_ptr<grpc::CallbackGenericService> m_service;
    std::unique_ptr<grpc::Server> m_server;
    int m_port = 0;

    mutable std::recursive_mutex m_mutex;
    std::map<QString, StoredDocument> m_documents;
    std::vector<Tombstone> m_tombstones;
    qint64 m_sequence = 0;
    qint64 m_tokenFloor = 0;
    qint64 m_nowMillis = 1'700'000'000'000;
    QHash<QString, QString> m_uidByToken;
    std::multiset<QString> m_refuseOnce;
    std::vector<std::pair<QString, QString>> m_denied;
    std::map<QString, std::pair<int, std::pair<int, QString>>> m_failures;
    std::map<QString, int> m_lostAnswers;
    std::function<void(const QString &)> m_trace;
    int m_openUnary = 0;
    quint64 m_activity = 0;
    bool m_enforceBandRoles = false;
    bool m_dropNextWrite = false;
    bool m_holdUnary = false;
    std::vector<UnaryReactor *> m_held;
    std::vector<ListenReactor *> m_listens;
    std::vector<CallRecord> m_calls;
    std::vector<ListenRequestFields> m_listenRequests;
};
