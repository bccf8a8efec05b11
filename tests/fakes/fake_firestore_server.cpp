/*
 * Runs an in-memory Firestore behind gRPC's generic callback service on a local port. Service
 * gives each known call a reactor that deletes itself: UnaryReactor answers Commit and GetDocument
 * through answerUnary, ListenReactor streams the changes of one query. A commit that passes its
 * checks ends in store, which raises the sequence number, changes the document and publishes it to
 * the registered listens. Resume tokens are that sequence number in text. gRPC's threads and the
 * test share this state under m_mutex, which some methods lock again while holding it, so it has
 * to be recursive.
 */
#include "fakes/fake_firestore_server.h"

#include "firestore/field_value_json.h"
#include "firestore/grpc_status_error.h"

#include <deque>
#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/support/byte_buffer.h>

namespace {

// gRPC reports a method by its full path. Calls are recorded and compared with this prefix on,
// while faults are keyed by the bare name, such as "Commit".
const QString kMethodPrefix = QStringLiteral("/google.firestore.v1.Firestore/");

// The slice copies the bytes, so the byte array may go away while gRPC is still sending.
grpc::ByteBuffer fakeByteBuffer(const QByteArray &bytes)
{
    grpc::Slice slice(bytes.constData(), static_cast<size_t>(bytes.size()));
    return grpc::ByteBuffer(&slice, 1);
}

QByteArray fakeBytes(const grpc::ByteBuffer &buffer)
{
    // A message can arrive in several slices, which are joined here in order; one that cannot be
    // dumped gives empty bytes.
    std::vector<grpc::Slice> slices;
    QByteArray bytes;
    if (!buffer.Dump(&slices).ok())
        return bytes;
    for (const grpc::Slice &slice : slices)
        bytes.append(reinterpret_cast<const char *>(slice.begin()), static_cast<qsizetype>(slice.size()));
    return bytes;
}

// The references point into memory of the call's context, so a record that outlives the call needs
// its own strings. Repeated keys are kept.
std::multimap<std::string, std::string> copyMetadata(const std::multimap<grpc::string_ref, grpc::string_ref> &metadata)
{
    std::multimap<std::string, std::string> copy;
    for (const auto &[key, value] : metadata)
        copy.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
    return copy;
}

bool filterMatches(const QueryFilter &filter, const FieldMap &fields)
{
    if (const auto *equals = std::get_if<FieldEquals>(&filter.kind)) {
        // A document without the field does not match, whatever value is asked for.
        const FieldValue *value = findField(fields, unquoteFieldPath(equals->fieldPath));
        return value && *value == equals->value;
    }
    // The members are alternatives, tried recursively until one matches; an empty group matches
    // nothing.
    for (const QueryFilter &member : std::get<AnyOf>(filter.kind).filters) {
        if (filterMatches(member, fields))
            return true;
    }
    return false;
}

// Like the real server, the fake keeps no order of a document's fields: what it sends lists them
// (and the fields of nested maps) in another order than they were written.
FieldValue reordered(const FieldValue &value);

FieldMap reordered(const FieldMap &fields)
{
    FieldMap answer;
    answer.reserve(fields.size());
    // Walking backwards gives a different order that is still the same on each run: a, b, c goes
    // out as c, b, a.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        answer.push_back(FieldEntry{it->key, reordered(it->value)});
    return answer;
}

FieldValue reordered(const FieldValue &value)
{
    if (const auto *map = value.get<FieldMap>())
        return FieldValue(reordered(*map));
    // The order of a list is part of its value and is kept; only maps inside the items are turned
    // round.
    if (const auto *list = value.get<FieldList>()) {
        FieldList items;
        for (const FieldValue &item : *list)
            items.push_back(reordered(item));
        return FieldValue(std::move(items));
    }
    return value;
}

// The update time sent here is the document's version: a commit can hand it back as its updateTime
// precondition.
FirestoreDocument wireDocument(const QString &name, const FakeFirestoreServer::StoredDocument &stored)
{
    return FirestoreDocument{name, reordered(stored.fields), FieldTimestamp{stored.updateMillis}};
}

// An array directly inside an array, which the real server refuses to store.
bool holdsNestedArray(const FieldValue &value, bool inArray = false)
{
    // The flag tells that the direct parent is a list, so even an empty inner list counts, as in
    // [[]].
    if (const auto *list = value.get<FieldList>())
        return inArray || std::any_of(list->begin(), list->end(), [](const FieldValue &item) { return holdsNestedArray(item, true); });
    // A map in between lifts the ban, since the flag falls back to false: [{"a": [1]}] can be
    // stored.
    if (const auto *map = value.get<FieldMap>())
        return std::any_of(map->begin(), map->end(), [](const FieldEntry &entry) { return holdsNestedArray(entry.value); });
    return false;
}

} // namespace

// One unary call: reads the request, answers once (or waits while answers are held).
class FakeFirestoreServer::UnaryReactor final : public grpc::ServerGenericBidiReactor {
public:
    // Reading starts at once into a member, because gRPC fills the buffer after the constructor
    // has returned.
    UnaryReactor(FakeFirestoreServer &server, CallRecord call) : m_server(server), m_call(std::move(call)) { StartRead(&m_request); }

    void OnReadDone(bool ok) override
    {
        // The call ended without a request. It still needs a Finish, as OnDone, and with it the
        // delete, comes only after one.
        if (!ok) {
            Finish(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no request"));
            return;
        }
        // Held through the whole answer, so the checks of a commit and its store cannot interleave
        // with another call.
        std::lock_guard lock(m_server.m_mutex);
        if (m_server.m_holdUnary) {
            m_server.m_held.push_back(this);
            return;
        }
        answer();
    }

    // Called with the server's lock held.
    void answer()
    {
        // gRPC accepts one Finish per call. The flag settles which of a release and a cancellation
        // gets to make it.
        if (std::exchange(m_answered, true))
            return;
        int code = GrpcCode::kOk;
        QString message;
        const QByteArray response = m_server.answerUnary(m_call, fakeBytes(m_request), &code, &message);
        if (code != GrpcCode::kOk) {
            Finish(grpc::Status(static_cast<grpc::StatusCode>(code), message.toStdString()));
            return;
        }
        // Kept in a member because the write goes on after this method returns.
        m_response = fakeByteBuffer(response);
        StartWriteAndFinish(&m_response, grpc::WriteOptions(), grpc::Status::OK);
    }

    // A held answer that the client gave up on, or the server's shutdown.
    void OnCancel() override
    {
        std::lock_guard lock(m_server.m_mutex);
        // Only a call still in the held list is finished here; one already answered has its Finish
        // under way. Taking it off the list also keeps a later release from touching it.
        if (std::erase(m_server.m_held, this) && !std::exchange(m_answered, true))
            Finish(grpc::Status::CANCELLED);
    }

    void OnDone() override
    {
        {
            std::lock_guard lock(m_server.m_mutex);
            std::erase(m_server.m_held, this);
            // Balances the increment in CreateReactor, so idle() counts the call as open until
            // gRPC is through with it.
            --m_server.m_openUnary;
            ++m_server.m_activity;
        }
        // OnDone is the last callback gRPC makes, so nothing uses the reactor after this.
        delete this;
    }

private:
    FakeFirestoreServer &m_server;
    CallRecord m_call;
    grpc::ByteBuffer m_request;
    grpc::ByteBuffer m_response;
    bool m_answered = false;
};

// One Listen call: the query target of its first request, then pushes of every change that
// concerns it. Writes go out one at a time from a queue.
class FakeFirestoreServer::ListenReactor final : public grpc::ServerGenericBidiReactor {
public:
    ListenReactor(FakeFirestoreServer &server, CallRecord call) : m_server(server), m_call(std::move(call)) { StartRead(&m_request); }

    void OnReadDone(bool ok) override
    {
        // No further read is started after the first, so a stream serves the one target it opened
        // with.
        if (!ok || m_started)
            return;
        m_started = true;
        std::lock_guard lock(m_server.m_mutex);
        // A malformed request ends the stream with a status instead of letting the exception
        // escape into gRPC's thread.
        try {
            m_target = decodeListenRequest(fakeBytes(m_request));
        } catch (const std::exception &error) {
            finish(GrpcCode::kInvalidArgument, QString::fromUtf8(error.what()));
            return;
        }
        // Recorded before the token is checked, so refused requests show up in listenRequests()
        // too.
        m_server.m_listenRequests.push_back(m_target);
        int code = GrpcCode::kOk;
        QString message;
        std::optional<QString> uid;
        // A planted failure comes before authentication, so it does not use up a token that is to
        // be refused once. Either way uid stays empty and the stream ends with the code that was
        // set.
        if (const auto failure = m_server.injectedFailure(QStringLiteral("Listen"), &message)) {
            code = *failure;
        } else {
            uid = m_server.authenticate(m_call.metadata, &code, &message);
        }
        if (!uid) {
            finish(code, message);
            return;
        }
        m_uid = *uid;
        m_server.trace(QStringLiteral("listens to %1 for %2%3")
                           .arg(m_target.collectionIds.value(0), m_uid, m_target.resumeToken ? QStringLiteral(" from a token") : QString()));
        // Registered under the same lock that covers the first set, so no store can fall between
        // that set and the later pushes.
        m_server.m_listens.push_back(this);
        m_registered = true;
        enqueue(encodeTargetChangeResponse(TargetChangeType::add, {kListenTargetId}));
        // From here on a refusal removes the target with a cause and leaves the call itself open,
        // where the failures above end the stream.
        if (!m_server.isParentName(m_target.parent)) {
            enqueue(encodeTargetChangeResponse(TargetChangeType::remove, {kListenTargetId}, std::nullopt,
                                               TargetChangeCause{GrpcCode::kInvalidArgument,
                                                                 QStringLiteral("Document parent name \"%1\" names no document.").arg(m_target.parent)}));
            return;
        }
        if (m_server.denied(m_uid, m_target.parent + QLatin1Char('/') + m_target.collectionIds.value(0))) {
            enqueue(encodeTargetChangeResponse(TargetChangeType::remove, {kListenTargetId}, std::nullopt,
                                               TargetChangeCause{GrpcCode::kPermissionDenied, QStringLiteral("Missing or insufficient permissions.")}));
            return;
        }
        const std::optional<qint64> since = m_server.sequenceOf(m_target.resumeToken);
        // A token that is malformed, forgotten or ahead of the sequence cannot be resumed. The
        // reset tells the client to drop what it holds, and the whole set follows because since is
        // empty.
        if (m_target.resumeToken && !since)
            enqueue(encodeTargetChangeResponse(TargetChangeType::reset, {kListenTargetId}));
        sendSet(since);
        // This token marks the state just sent, so a client resuming from it is told only of later
        // changes.
        enqueue(encodeTargetChangeResponse(TargetChangeType::current, {kListenTargetId}, m_server.resumeToken()));
    }

    // The documents of the target: all of them, or those changed since the sequence number. A
    // resumed stream's client holds the others already: their later changes and deletions concern it.
    // Called with the server's lock held.
    void sendSet(std::optional<qint64> since)
    {
        for (const auto &[name, stored] : m_server.m_documents) {
            if (!inCollection(name))
                continue;
            // Resuming from 12, a document of version 12 is already known to the client and one of
            // version 13 is sent.
            const bool changed = !since || stored.version > *since;
            if (matches(stored.fields)) {
                // Noted even when nothing is sent, because the client holds the document and must
                // hear of it when it later leaves the query.
                m_matched.insert(name);
                if (changed)
                    enqueue(encodeDocumentChangeResponse(wireDocument(name, stored), {kListenTargetId}));
            } else if (changed && since) {
                // The client may have held the document when it still matched. That can no longer
                // be told, so it is reported as gone from the target in any case.
                m_matched.erase(name);
                enqueue(encodeDocumentGoneResponse(false, name, {kListenTargetId}));
            }
        }
        if (!since)
            return;
        for (const Tombstone &tombstone : m_server.m_tombstones) {
            // A document deleted at 13 and created again at 14 is stored once more, and the loop
            // above has dealt with it; its old tombstone would wrongly remove it.
            if (tombstone.sequence > *since && inCollection(tombstone.name) && !m_server.m_documents.contains(tombstone.name)) {
                m_matched.erase(tombstone.name);
                enqueue(encodeDocumentGoneResponse(true, tombstone.name, {kListenTargetId}));
            }
        }
    }

    // A change of one document; called with the server's lock held.
    void publish(const QString &name)
    {
        if (!inCollection(name))
            return;
        const auto found = m_server.m_documents.find(name);
        if (found != m_server.m_documents.end() && matches(found->second.fields)) {
            m_matched.insert(name);
            enqueue(encodeDocumentChangeResponse(wireDocument(name, found->second), {kListenTargetId}));
        } else if (m_matched.erase(name)) {
            // The erase in the condition both asks whether the client held the document and
            // forgets it. A deleted one is sent as gone; one that merely stopped matching is sent
            // with the target in its removed list.
            if (found == m_server.m_documents.end())
                enqueue(encodeDocumentGoneResponse(true, name, {kListenTargetId}));
            else
                enqueue(encodeDocumentChangeResponse(wireDocument(name, found->second), {}, {kListenTargetId}));
        } else {
            // The client never held the document, so not even a new token goes out.
            return;
        }
        // An empty target list addresses the whole stream. The token moves the client's resume
        // point past the change just sent.
        enqueue(encodeTargetChangeResponse(TargetChangeType::noChange, {}, m_server.resumeToken()));
    }

    void sendReset()
    {
        enqueue(encodeTargetChangeResponse(TargetChangeType::reset, {kListenTargetId}));
        // Cleared before the set is sent again, so that only documents sent after the reset count
        // as held.
        m_matched.clear();
        sendSet(std::nullopt);
        enqueue(encodeTargetChangeResponse(TargetChangeType::current, {kListenTargetId}, m_server.resumeToken()));
    }

    // Needs the server's lock. gRPC allows one write in flight per call, so bytes wait here while
    // another is under way, and OnWriteDone takes up the next.
    void enqueue(QByteArray bytes)
    {
        if (m_finished)
            return;
        m_outgoing.push_back(std::move(bytes));
        if (!m_writing)
            writeNext();
    }

    void finish(int code, const QString &message)
    {
        if (std::exchange(m_finished, true))
            return;
        // Off the list before the Finish, so no later change is pushed to a closed stream. This
        // alters m_listens, so a loop that calls finish must run over a copy.
        unregister();
        Finish(grpc::Status(static_cast<grpc::StatusCode>(code), message.toStdString()));
    }

    void OnWriteDone(bool ok) override
    {
        std::lock_guard lock(m_server.m_mutex);
        m_writing = false;
        ++m_server.m_activity;
        if (!ok) {
            // A failed write means that the stream is broken. Dropping the rest lets sending()
            // turn false, so idle() does not wait for messages that cannot go out.
            m_outgoing.clear();
            return;
        }
        if (!m_outgoing.empty())
            writeNext();
    }

    // A cancelled call still needs its Finish before gRPC lets go of it.
    void OnCancel() override
    {
        std::lock_guard lock(m_server.m_mutex);
        finish(1, QStringLiteral("cancelled"));
    }

    void OnDone() override
    {
        {
            std::lock_guard lock(m_server.m_mutex);
            // Does nothing if finish has already taken the call off the list.
            unregister();
            ++m_server.m_activity;
        }
        delete this;
    }

    const QString &uid() const { return m_uid; }
    // Called with the server's lock held.
    bool sending() const { return m_writing || !m_outgoing.empty(); }

private:
    // Needs a non-empty queue and no write in flight.
    void writeNext()
    {
        m_writing = true;
        // gRPC reads this buffer until OnWriteDone, so it is a member and is replaced only once
        // the previous write has ended.
        m_writeBuffer = fakeByteBuffer(m_outgoing.front());
        m_outgoing.pop_front();
        StartWrite(&m_writeBuffer);
    }

    void unregister()
    {
        if (std::exchange(m_registered, false))
            std::erase(m_server.m_listens, this);
    }

    bool inCollection(const QString &name) const
    {
        const QString prefix = m_target.parent + QLatin1Char('/') + m_target.collectionIds.value(0) + QLatin1Char('/');
        // Only direct children belong to the target: for the collection "songs", ".../songs/s1"
        // does and ".../songs/s1/notes/n1" does not.
        return name.startsWith(prefix) && !name.mid(prefix.size()).contains(QLatin1Char('/'));
    }

    bool matches(const FieldMap &fields) const { return !m_target.filter || filterMatches(*m_target.filter, fields); }

    FakeFirestoreServer &m_server;
    CallRecord m_call;
    grpc::ByteBuffer m_request;
    grpc::ByteBuffer m_writeBuffer;
    ListenRequestFields m_target;
    QString m_uid;
    // The names the client is taken to hold for its target; without them a document that leaves
    // the query could not be told from one that was never in it.
    std::set<QString> m_matched;
    std::deque<QByteArray> m_outgoing;
    bool m_started = false;
    bool m_registered = false;
    bool m_writing = false;
    bool m_finished = false;
};

// Receives calls by method name with raw bytes, so no generated service code is needed; the
// request decoders work on those bytes.
class FakeFirestoreServer::Service final : public grpc::CallbackGenericService {
public:
    explicit Service(FakeFirestoreServer &server) : m_server(server) {}

    grpc::ServerGenericBidiReactor *CreateReactor(grpc::GenericCallbackServerContext *context) override
    {
        CallRecord call{QString::fromStdString(context->method()), copyMetadata(context->client_metadata())};
        const bool unary = call.method == kMethodPrefix + QStringLiteral("Commit") || call.method == kMethodPrefix + QStringLiteral("GetDocument");
        {
            std::lock_guard lock(m_server.m_mutex);
            m_server.m_calls.push_back(call);
            ++m_server.m_activity;
            // Counted before the reactor exists, so idle() cannot report rest between a call's
            // arrival and the reading of its request.
            if (unary)
                ++m_server.m_openUnary;
        }
        if (call.method == kMethodPrefix + QStringLiteral("Listen"))
            return new ListenReactor(m_server, std::move(call));
        if (unary)
            return new UnaryReactor(m_server, std::move(call));
        // The base class ends a call of another method as unimplemented; it has been recorded all
        // the same.
        return grpc::CallbackGenericService::CreateReactor(context);
    }

private:
    FakeFirestoreServer &m_server;
};

FakeFirestoreServer::FakeFirestoreServer(QString projectId) : m_projectId(std::move(projectId))
{
    // Made before the server, which keeps only a plain pointer to it.
    m_service = std::make_unique<Service>(*this);
    grpc::ServerBuilder builder;
    // Port 0 lets the system choose a free one. The number is written to m_port when the server
    // starts, so it is known only after BuildAndStart.
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &m_port);
    builder.RegisterCallbackGenericService(m_service.get());
    m_server = builder.BuildAndStart();
}

FakeFirestoreServer::~FakeFirestoreServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_holdUnary = false;
        // Calls still held get their real answer before the server goes down.
        for (UnaryReactor *held : std::exchange(m_held, {}))
            held->answer();
    }
    // The lock is released by now, because the callbacks that end open calls take it and Wait
    // would otherwise never return. The deadline of now cancels those calls rather than giving
    // them time.
    m_server->Shutdown(std::chrono::system_clock::now());
    m_server->Wait();
}

FirestoreEndpoint FakeFirestoreServer::endpoint() const
{
    return FirestoreEndpoint{QStringLiteral("127.0.0.1"), m_port, true, m_projectId};
}

QString FakeFirestoreServer::database() const
{
    return QStringLiteral("projects/%1/databases/(default)").arg(m_projectId);
}

QString FakeFirestoreServer::documentName(const QString &path) const
{
    // An empty path gives the root with its slash at the end, which pathOf uses for its length and
    // isParentName cuts off.
    return database() + QStringLiteral("/documents/") + path;
}

void FakeFirestoreServer::addToken(const QString &token, const QString &uid)
{
    std::lock_guard lock(m_mutex);
    m_uidByToken.insert(token, uid);
}

// Replaces all fields without asking for a token, a role or a planted fault, but listens hear of
// it as they do of a commit.
void FakeFirestoreServer::putDocument(const QString &path, const FieldMap &fields)
{
    std::lock_guard lock(m_mutex);
    store(documentName(path), fields);
}

void FakeFirestoreServer::deleteDocument(const QString &path)
{
    std::lock_guard lock(m_mutex);
    // Deleting a document that is not there still raises the sequence number but leaves no
    // tombstone.
    store(documentName(path), std::nullopt);
}

std::optional<FakeFirestoreServer::StoredDocument> FakeFirestoreServer::document(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_documents.find(documentName(path));
    if (found == m_documents.end())
        return std::nullopt;
    return found->second;
}

std::size_t FakeFirestoreServer::documentCount() const
{
    std::lock_guard lock(m_mutex);
    return m_documents.size();
}

std::map<QString, FakeFirestoreServer::StoredDocument> FakeFirestoreServer::documents(const QString &collectionPath) const
{
    std::lock_guard lock(m_mutex);
    const QString prefix = documentName(collectionPath) + QLatin1Char('/');
    std::map<QString, StoredDocument> found;
    // The map is sorted by name, so those with the prefix lie together and the loop stops at the
    // first one without it. Documents of subcollections share the prefix and are left out by the
    // slash test.
    for (auto it = m_documents.lower_bound(prefix); it != m_documents.end() && it->first.startsWith(prefix); ++it) {
        const QString id = it->first.mid(prefix.size());
        if (!id.contains(QLatin1Char('/')))
            found.emplace(id, it->second);
    }
    return found;
}

std::vector<FakeFirestoreServer::CallRecord> FakeFirestoreServer::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Takes the bare method name and counts arrivals, whether or not they succeeded.
int FakeFirestoreServer::callCount(const QString &method) const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [&](const CallRecord &call) { return call.method == kMethodPrefix + method; }));
}

int FakeFirestoreServer::callCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_calls.size());
}

std::vector<ListenRequestFields> FakeFirestoreServer::listenRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_listenRequests;
}

int FakeFirestoreServer::openListens() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_listens.size());
}

bool FakeFirestoreServer::idle() const
{
    std::lock_guard lock(m_mutex);
    // Held calls are waiting on the test and do not count as work: two open calls that are both
    // held are idle, a third one is not.
    return m_openUnary == static_cast<int>(m_held.size()) &&
           std::none_of(m_listens.begin(), m_listens.end(), [](const ListenReactor *listen) { return listen->sending(); });
}

// Rises when a call arrives or ends and when a listen's write completes, so two equal readings
// tell that none of this happened in between.
quint64 FakeFirestoreServer::activity() const
{
    std::lock_guard lock(m_mutex);
    return m_activity;
}

void FakeFirestoreServer::failNextCalls(const QString &method, int count, int code, const QString &message)
{
    std::lock_guard lock(m_mutex);
    // Replaces what was planned for this method before; injectedFailure counts it down.
    m_failures[method] = {count, {code, message}};
}

void FakeFirestoreServer::refuseTokenOnce(const QString &token)
{
    std::lock_guard lock(m_mutex);
    m_refuseOnce.insert(token);
}

void FakeFirestoreServer::denyPath(const QString &pathPrefix, const QString &uid)
{
    std::lock_guard lock(m_mutex);
    m_denied.emplace_back(documentName(pathPrefix), uid);
}

void FakeFirestoreServer::enforceBandRoles()
{
    std::lock_guard lock(m_mutex);
    m_enforceBandRoles = true;
}

void FakeFirestoreServer::dropNextWrite()
{
    std::lock_guard lock(m_mutex);
    m_dropNextWrite = true;
}

void FakeFirestoreServer::setTrace(std::function<void(const QString &)> trace)
{
    std::lock_guard lock(m_mutex);
    m_trace = std::move(trace);
}

// Runs with the server's lock held, often on a gRPC thread, so the function given to setTrace
// should be quick and fit for that.
void FakeFirestoreServer::trace(const QString &line) const
{
    if (m_trace)
        m_trace(line);
}

bool FakeFirestoreServer::isParentName(const QString &name) const
{
    const QString root = documentName(QString()).chopped(1);
    if (name == root)
        return true;
    if (!name.startsWith(root + QLatin1Char('/')))
        return false;
    const QStringList segments = name.mid(root.size() + 1).split(QLatin1Char('/'));
    // A document lies at an even number of segments: "bands/b1" passes, "bands/b1/songs" does not.
    // An empty segment, as in "bands/", is refused as well.
    return segments.size() % 2 == 0 && !segments.contains(QString());
}

QString FakeFirestoreServer::pathOf(const QString &name) const
{
    return name.mid(documentName(QString()).size());
}

void FakeFirestoreServer::loseNextAnswers(const QString &method, int count)
{
    std::lock_guard lock(m_mutex);
    // Unlike failNextCalls, this lets the call take effect first and then hides its success.
    m_lostAnswers[method] = count;
}

// Denied paths, band roles and forgotten resume tokens stay in force.
void FakeFirestoreServer::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_failures.clear();
    m_lostAnswers.clear();
    m_refuseOnce.clear();
    m_dropNextWrite = false;
    releaseUnaryAnswers();
}

void FakeFirestoreServer::holdUnaryAnswers()
{
    std::lock_guard lock(m_mutex);
    m_holdUnary = true;
}

void FakeFirestoreServer::releaseUnaryAnswers()
{
    std::lock_guard lock(m_mutex);
    // Turned off before the waiting calls are answered, so calls that come later go straight
    // through.
    m_holdUnary = false;
    answerHeldCalls();
}

// Called by itself, this answers the waiting calls and leaves holding on, so the next ones wait
// again.
void FakeFirestoreServer::answerHeldCalls()
{
    std::lock_guard lock(m_mutex);
    for (UnaryReactor *held : std::exchange(m_held, {}))
        held->answer();
}

void FakeFirestoreServer::resetListenStreams()
{
    std::lock_guard lock(m_mutex);
    // Runs over a copy, because finish takes each stream off m_listens.
    for (ListenReactor *listen : std::vector(m_listens))
        listen->finish(GrpcCode::kUnavailable, QStringLiteral("stream reset"));
}

// The count goes out as given, without comparing it with the stored documents, so a test can send
// one that disagrees with what the client holds.
void FakeFirestoreServer::sendExistenceFilter(qint32 count)
{
    std::lock_guard lock(m_mutex);
    for (ListenReactor *listen : m_listens)
        listen->enqueue(encodeExistenceFilterResponse(count));
}

void FakeFirestoreServer::sendReset()
{
    std::lock_guard lock(m_mutex);
    for (ListenReactor *listen : m_listens)
        listen->sendReset();
}

void FakeFirestoreServer::removeTarget(const std::optional<TargetChangeCause> &cause)
{
    std::lock_guard lock(m_mutex);
    for (ListenReactor *listen : m_listens)
        listen->enqueue(encodeTargetChangeResponse(TargetChangeType::remove, {kListenTargetId}, std::nullopt, cause));
}

void FakeFirestoreServer::forgetResumeTokens()
{
    std::lock_guard lock(m_mutex);
    // At sequence 12 the floor becomes 13, so tokens up to "r12" are refused and those given after
    // the next store work again.
    m_tokenFloor = m_sequence + 1;
}

std::optional<int> FakeFirestoreServer::injectedFailure(const QString &method, QString *message)
{
    const auto found = m_failures.find(method);
    if (found == m_failures.end() || found->second.first <= 0)
        return std::nullopt;
    // A used-up entry stays in the map at zero, where the test above passes over it.
    --found->second.first;
    *message = found->second.second.second;
    return found->second.second.first;
}

std::optional<QString> FakeFirestoreServer::authenticate(const std::multimap<std::string, std::string> &metadata, int *code, QString *message)
{
    const auto header = metadata.find("authorization");
    const QString value = header == metadata.end() ? QString() : QString::fromStdString(header->second);
    const QString token = value.startsWith(QStringLiteral("Bearer ")) ? value.mid(7) : QString();
    const auto refusal = m_refuseOnce.find(token);
    const bool refusedOnce = refusal != m_refuseOnce.end();
    // The refusal is spent at once, so the same token is judged by m_uidByToken the next time.
    if (refusedOnce)
        m_refuseOnce.erase(refusal);
    if (refusedOnce || !m_uidByToken.contains(token)) {
        *code = GrpcCode::kUnauthenticated;
        *message = QStringLiteral("Request had invalid authentication credentials.");
        return std::nullopt;
    }
    return m_uidByToken.value(token);
}

bool FakeFirestoreServer::denied(const QString &uid, const QString &name) const
{
    // The added slash keeps the rule to whole segments: denying "bands/b1" covers
    // "bands/b1/songs/s1" but not "bands/b10".
    return std::any_of(m_denied.begin(), m_denied.end(),
                       [&](const auto &rule) { return rule.second == uid && (name == rule.first || name.startsWith(rule.first + QLatin1Char('/'))); });
}

// True means refused. A leader may write anything in the band, a contributor songs, and anyone
// with a member document notes; beyond that a member may only leave or stamp the own member
// document.
bool FakeFirestoreServer::rolesRefuse(const QString &uid, const CommitWriteFields &write, const QString &name) const
{
    const QString bands = documentName(QStringLiteral("bands/"));
    if (!m_enforceBandRoles || !name.startsWith(bands))
        return false;
    // bands/{band}, or bands/{band}/{collection}/{id}
    const QStringList path = name.mid(bands.size()).split(QLatin1Char('/'));
    // The role comes from the stored member document, so a write is judged by the role held before
    // it.
    const auto member = m_documents.find(documentName(QStringLiteral("bands/%1/members/%2").arg(path.value(0), uid)));
    // A missing member document and a role that is not a string both end as an empty role, which
    // is not enough for songs.
    const FieldValue *roleField = member == m_documents.end() ? nullptr : findField(member->second.fields, QStringLiteral("role"));
    const QString role = roleField != nullptr && roleField->get<QString>() != nullptr ? *roleField->get<QString>() : QString();
    if (role == QStringLiteral("leader"))
        return false;
    const QString collection = path.value(1);
    if (collection == QStringLiteral("songs"))
        return role != QStringLiteral("contributor");
    if (collection == QStringLiteral("notes"))
        return member == m_documents.end();
    if (collection == QStringLiteral("members") && path.value(2) == uid) {
        // A stamp carries no field values at all and asks for exactly one server time, in
        // lastSyncedAt; one more field of either sort makes it an ordinary write.
        const bool stampsSync = write.update && write.update->fields.empty() && write.requestTimeFields == QStringList{QStringLiteral("lastSyncedAt")};
        return !write.deleteName && !stampsSync;
    }
    return true;
}

QByteArray FakeFirestoreServer::resumeToken() const
{
    return QByteArray("r") + QByteArray::number(m_sequence);
}

std::optional<qint64> FakeFirestoreServer::sequenceOf(const std::optional<QByteArray> &token) const
{
    if (!token || !token->startsWith('r'))
        return std::nullopt;
    bool ok = false;
    const qint64 sequence = token->mid(1).toLongLong(&ok);
    // Refuses tokens from before the floor and those ahead of the present sequence, such as "r13"
    // at sequence 12.
    if (!ok || sequence < m_tokenFloor || sequence > m_sequence)
        return std::nullopt;
    return sequence;
}

// Needs the server's lock. Both the test's own changes and accepted commits pass through here.
void FakeFirestoreServer::store(const QString &name, const std::optional<FieldMap> &fields)
{
    trace((fields ? QStringLiteral("stores ") : QStringLiteral("deletes ")) + pathOf(name) +
          (fields ? QLatin1Char(' ') + QString::fromStdString(jsonFromFieldMap(*fields).dump()) : QString()));
    ++m_sequence;
    // The clock moves by one with each store, so no two stores share an update time and it can
    // serve as a version.
    ++m_nowMillis;
    if (!fields) {
        // Only a document that existed leaves a tombstone, which resumed listens need to learn of
        // the deletion.
        if (m_documents.erase(name))
            m_tombstones.push_back(Tombstone{name, m_sequence});
    } else {
        // An existing entry is kept, so the creation time survives an update; a document created
        // again after its deletion gets a new one.
        auto [it, created] = m_documents.try_emplace(name);
        it->second.fields = *fields;
        if (created)
            it->second.createMillis = m_nowMillis;
        it->second.updateMillis = m_nowMillis;
        it->second.version = m_sequence;
    }
    // Comes last, because the listens read the stored document and put the new sequence number
    // into their token.
    publish(name);
}

void FakeFirestoreServer::publish(const QString &name)
{
    for (ListenReactor *listen : m_listens)
        listen->publish(name);
}

QByteArray FakeFirestoreServer::answerUnary(const CallRecord &call, const QByteArray &request, int *code, QString *message)
{
    // Carried out in full before a loss is considered, so a commit whose answer is lost has been
    // stored, and a client that repeats it meets its own write.
    QByteArray response = carryOutUnary(call, request, code, message);
    const QString method = call.method.mid(kMethodPrefix.size());
    const auto lost = m_lostAnswers.find(method);
    // Only a successful call uses up a planned loss.
    if (*code == GrpcCode::kOk && lost != m_lostAnswers.end() && lost->second > 0) {
        --lost->second;
        *code = GrpcCode::kUnavailable;
        *message = QStringLiteral("the connection dropped before the answer");
        trace(method + QStringLiteral(" answer lost"));
    } else if (*code != GrpcCode::kOk && *code != GrpcCode::kNotFound) {
        trace(method + QStringLiteral(" fails: ") + grpcCodeName(*code) + QStringLiteral(": ") + *message);
    }
    return *code == GrpcCode::kOk ? response : QByteArray();
}

// The order of the checks decides which error wins: planted failure, token, shape of the request,
// permission, then the preconditions on the stored document.
QByteArray FakeFirestoreServer::carryOutUnary(const CallRecord &call, const QByteArray &request, int *code, QString *message)
{
    const QString method = call.method.mid(kMethodPrefix.size());
    if (const auto failure = injectedFailure(method, message)) {
        *code = *failure;
        return {};
    }
    const std::optional<QString> uid = authenticate(call.metadata, code, message);
    if (!uid)
        return {};
    const auto refuse = [&](int refusal, const QString &text) {
        *code = refusal;
        *message = text;
        return QByteArray();
    };
    try {
        if (method == QStringLiteral("GetDocument")) {
            const QString name = decodeGetDocumentRequest(request);
            if (denied(*uid, name))
                return refuse(GrpcCode::kPermissionDenied, QStringLiteral("Missing or insufficient permissions."));
            const auto found = m_documents.find(name);
            trace((found == m_documents.end() ? QStringLiteral("finds no ") : QStringLiteral("reads ")) + pathOf(name));
            if (found == m_documents.end())
                return refuse(GrpcCode::kNotFound, QStringLiteral("Document \"%1\" not found.").arg(name));
            return encodeDocument(wireDocument(name, found->second));
        }
        // CreateReactor sends only two methods this way, so what is not a GetDocument is a Commit.
        const CommitRequestFields commit = decodeCommitRequest(request);
        if (commit.writes.size() != 1)
            return refuse(GrpcCode::kInvalidArgument, QStringLiteral("exactly one write expected"));
        const CommitWriteFields &write = commit.writes.front();
        const QString name = write.update ? write.update->name : write.deleteName.value_or(QString());
        trace(QStringLiteral("commit by %1 on %2%3 of %4")
                  .arg(*uid, pathOf(name), write.updateTime ? QStringLiteral(" (on a version)") : QString(),
                       write.maskPaths ? write.maskPaths->join(QLatin1Char(',')) : QStringLiteral("every field")));
        if (write.update && std::any_of(write.update->fields.begin(), write.update->fields.end(),
                                        [](const FieldEntry &entry) { return holdsNestedArray(entry.value); }))
            return refuse(GrpcCode::kInvalidArgument, QStringLiteral("Cannot convert an array value in an array value."));
        if (denied(*uid, name) || rolesRefuse(*uid, write, name))
            return refuse(GrpcCode::kPermissionDenied, QStringLiteral("Missing or insufficient permissions."));
        const auto found = m_documents.find(name);
        if (write.exists.value_or(false) && found == m_documents.end())
            return refuse(GrpcCode::kNotFound, QStringLiteral("No document to update: %1").arg(name));
        // Compared with false, because an unset condition is not equal to it and lets the write
        // through.
        if (write.exists == false && found != m_documents.end())
            return refuse(GrpcCode::kAlreadyExists, QStringLiteral("Document already exists: %1").arg(name));
        // A missing document fails this as well, since it has no version to match.
        if (write.updateTime && (found == m_documents.end() || found->second.updateMillis != write.updateTime->utcMillis))
            return refuse(GrpcCode::kFailedPrecondition, QStringLiteral("the stored version does not match the required base version"));
        ProtoWriter response;
        // Store will move the clock on by one, so the answer announces that time already: at 1000
        // the reply says 1001 and the document is stamped 1001. A client can use it as the new
        // version.
        response.writeMessage(2, [&](ProtoWriter &time) { writeTimestamp(time, FieldTimestamp{m_nowMillis + 1}); });
        // The client is told of success though nothing is stored. The order is spent only by a
        // commit that passed all checks.
        if (std::exchange(m_dropNextWrite, false)) {
            trace(QStringLiteral("drops the write of ") + pathOf(name));
            return response.toBytes();
        }
        if (write.deleteName) {
            store(name, std::nullopt);
            return response.toBytes();
        }
        FieldMap fields = found == m_documents.end() ? FieldMap{} : found->second.fields;
        // A masked field with a value is set, a masked one without a value is removed, and the
        // others stay. Stored a=1, b=2, c=3 with mask a, b and a=5 becomes a=5, c=3.
        if (write.maskPaths) {
            for (const QString &path : *write.maskPaths) {
                const QString key = unquoteFieldPath(path);
                if (const FieldValue *value = findField(write.update->fields, key))
                    setField(fields, key, *value);
                else
                    std::erase_if(fields, [&](const FieldEntry &entry) { return entry.key == key; });
            }
        } else {
            fields = write.update->fields;
        }
        // Filled in after the mask, with the same time that store gives the document as its update
        // time.
        for (const QString &field : write.requestTimeFields)
            setField(fields, field, FieldValue(FieldTimestamp{m_nowMillis + 1}));
        store(name, fields);
        return response.toBytes();
    } catch (const ProtoFormatError &error) {
        return refuse(GrpcCode::kInvalidArgument, error.message());
    }
}
