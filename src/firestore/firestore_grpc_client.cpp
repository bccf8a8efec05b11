/*
 * Runs Firestore calls through gRPC's callback interface and turns them into coroutines on the
 * thread that made the client. gRPC's callbacks copy or decode an answer on gRPC's threads and
 * post it to the mailbox, a QObject of the client's thread, where the waiting coroutine is
 * resumed. Unary calls race the answer against a timer and retry once with a renewed token; a
 * Listen call queues its events until next takes them. Posted work refers to the caller's state
 * weakly, so an abandoned call has nothing to resume, while the gRPC context travels along to be
 * released on the client's thread.
 */
#include "firestore/firestore_grpc_client.h"

#include "firestore/grpc_status_error.h"

#include <QFile>
#include <QMetaObject>
#include <QUrl>
#include <coroutine>
#include <deque>
#include <functional>
#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/client_callback.h>

namespace {

constexpr const char *kListenMethod = "/google.firestore.v1.Firestore/Listen";
constexpr const char *kCommitMethod = "/google.firestore.v1.Firestore/Commit";
constexpr const char *kGetDocumentMethod = "/google.firestore.v1.Firestore/GetDocument";
// gRPC's own deadline, a backstop behind the time limit on the application's clock.
constexpr std::chrono::seconds kBackstopDeadline{45};
constexpr const char *kSystemRoots = "/etc/ssl/certs/ca-certificates.crt";

// The slice copies the bytes, so the buffer does not depend on the QByteArray staying alive.
grpc::ByteBuffer toByteBuffer(const QByteArray &bytes)
{
    grpc::Slice slice(bytes.constData(), static_cast<size_t>(bytes.size()));
    return grpc::ByteBuffer(&slice, 1);
}

// A buffer that cannot be dumped gives empty bytes, the same result as an empty message. The
// slices are joined because a message may arrive in several pieces.
QByteArray fromByteBuffer(const grpc::ByteBuffer &buffer)
{
    std::vector<grpc::Slice> slices;
    QByteArray bytes;
    if (!buffer.Dump(&slices).ok())
        return bytes;
    bytes.reserve(static_cast<qsizetype>(buffer.Length()));
    for (const grpc::Slice &slice : slices)
        bytes.append(reinterpret_cast<const char *>(slice.begin()), static_cast<qsizetype>(slice.size()));
    return bytes;
}

// Runs the function on the mailbox's thread and lets go of what it holds there too: Qt may drop
// its last reference to a posted call on the posting thread. The mailbox stays alive while
// anything holds it.
void postTo(const std::shared_ptr<QObject> &mailbox, std::function<void()> function)
{
    QMetaObject::invokeMethod(
        mailbox.get(),
        [function = std::move(function)]() mutable {
            const std::function<void()> run = std::exchange(function, nullptr);
            run();
        },
        Qt::QueuedConnection);
}

// The last reference may go on a gRPC thread, but a QObject has to be destroyed on its own thread;
// deleteLater hands the deletion to that thread's event loop.
std::shared_ptr<QObject> makeMailbox()
{
    return std::shared_ptr<QObject>(new QObject, [](QObject *mailbox) { mailbox->deleteLater(); });
}

// If the roots file cannot be opened, pem_root_certs stays empty and gRPC uses its own default
// roots. The connection is still TLS.
std::shared_ptr<grpc::ChannelCredentials> channelCredentials(const FirestoreEndpoint &endpoint)
{
    if (endpoint.plainText)
        return grpc::InsecureChannelCredentials();
    grpc::SslCredentialsOptions options;
    QFile roots(QString::fromLatin1(kSystemRoots));
    if (roots.open(QIODevice::ReadOnly))
        options.pem_root_certs = roots.readAll().toStdString();
    return grpc::SslCredentials(options);
}

struct UnaryOutcome {
    int code = GrpcCode::kOk;
    QString message;
    QByteArray bytes;
};

// The UI thread's side of one unary call: the first outcome (the answer or the time limit) wins.
struct PendingUnary {
    std::optional<UnaryOutcome> outcome;
    std::coroutine_handle<> waiter;
    TimerHandle timeLimit;

    // Resuming runs the caller's coroutine right here, up to its next suspension. So the outcome
    // is stored, the timer stopped and the waiter cleared first, and nothing touches the members
    // afterwards.
    void resolve(UnaryOutcome value)
    {
        if (outcome)
            return;
        outcome = std::move(value);
        timeLimit.cancel();
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

// Holds a strong reference, so the weak ones in the callbacks can be locked for as long as the
// caller waits. An outcome that is already there skips the suspension.
struct PendingUnaryAwaiter {
    std::shared_ptr<PendingUnary> pending;
    bool await_ready() const noexcept { return pending->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { pending->waiter = handle; }
    void await_resume() const noexcept {}
};

// gRPC's side of one unary call: lives until gRPC has called back. Its context holds the channel,
// and the last channel to go shuts down the queue whose threads run gRPC's callbacks; so a
// context is always let go on the caller's thread, never on one of those.
struct UnaryCallBuffers {
    grpc::ClientContext context;
    grpc::ByteBuffer request;
    grpc::ByteBuffer response;
};

// Exactly one of the three is set: a decoded response, a decoding error, or the final status.
struct ListenEvent {
    std::optional<ListenResponse> response;
    std::exception_ptr error;
    // The call ended with this status.
    std::optional<std::pair<int, QString>> end;
};

} // namespace

// Shared between the handle and a running next; the reactor holds it weakly. Apart from the
// context, which the reactor shares, it is used on the client's thread without a lock, which is
// why gRPC's callbacks must go through the mailbox.
struct FirestoreListenCall::State {
    std::shared_ptr<grpc::ClientContext> context;
    std::shared_ptr<QObject> mailbox;
    std::deque<ListenEvent> events;
    std::coroutine_handle<> waiter;
    bool finished = false;
    bool cancelled = false;

    // Events queue up while nobody reads. Once the stream has finished or been cancelled they are
    // dropped, such as the final status that follows a decoding error already reported.
    void deliver(ListenEvent event)
    {
        if (finished || cancelled)
            return;
        events.push_back(std::move(event));
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

namespace {

// A cancelled call counts as ready, because deliver drops everything from then on and would not
// wake a new reader.
struct ListenEventAwaiter {
    std::shared_ptr<FirestoreListenCall::State> state;
    bool await_ready() const noexcept { return !state->events.empty() || state->cancelled; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
    void await_resume() const noexcept {}
};

// gRPC's side of one Listen call. Reads run on gRPC's threads, decode there and post copies;
// the reactor frees itself once gRPC is done with it.
class ListenReactor final : public grpc::ClientBidiReactor<grpc::ByteBuffer, grpc::ByteBuffer> {
public:
    ListenReactor(std::shared_ptr<grpc::ClientContext> context, const QByteArray &request, std::shared_ptr<QObject> mailbox,
                  std::weak_ptr<FirestoreListenCall::State> state)
        : m_context(std::move(context)), m_request(toByteBuffer(request)), m_mailbox(std::move(mailbox)), m_state(std::move(state))
    {
    }

    // The write and the first read are set up before StartCall, which lets them run. The sending
    // side is not closed after the one request, so the stream stays open for the server's answers.
    void start(grpc::TemplatedGenericStub<grpc::ByteBuffer, grpc::ByteBuffer> &stub)
    {
        stub.PrepareBidiStreamingCall(m_context.get(), kListenMethod, grpc::StubOptions(), this);
        StartWrite(&m_request);
        StartRead(&m_response);
        StartCall();
    }

    // A false ok means no more messages; the status then arrives through OnDone. The next read
    // starts after decoding because each read reuses m_response. When decoding fails the error is
    // posted before the cancel, so the reader sees it ahead of the resulting status, and no
    // further read starts.
    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        ListenEvent event;
        try {
            event.response = decodeListenResponse(fromByteBuffer(m_response));
        } catch (...) {
            event.error = std::current_exception();
        }
        const bool failed = static_cast<bool>(event.error);
        post(std::move(event));
        if (failed) {
            m_context->TryCancel();
            return;
        }
        StartRead(&m_response);
    }

    // This is gRPC's last callback for the call, so the reactor may delete itself, but only after
    // post has used its members.
    void OnDone(const grpc::Status &status) override
    {
        ListenEvent event;
        event.end = std::make_pair(static_cast<int>(status.error_code()), QString::fromStdString(status.error_message()));
        // The context goes with the last event, on the caller's thread (see UnaryCallBuffers).
        post(std::move(event), std::move(m_context));
        delete this;
    }

private:
    // The state is locked on the mailbox's thread, not here, so a caller cannot vanish between the
    // check and the delivery. The context is carried along just to be released there.
    void post(ListenEvent event, std::shared_ptr<grpc::ClientContext> context = {})
    {
        postTo(m_mailbox, [state = m_state, event = std::move(event), context = std::move(context)]() mutable {
            if (auto alive = state.lock())
                alive->deliver(std::move(event));
        });
    }

    // The context and both buffers have to outlive the operations gRPC runs on them, which is why
    // the reactor owns or shares them.
    std::shared_ptr<grpc::ClientContext> m_context;
    grpc::ByteBuffer m_request;
    grpc::ByteBuffer m_response;
    std::shared_ptr<QObject> m_mailbox;
    std::weak_ptr<FirestoreListenCall::State> m_state;
};

} // namespace

FirestoreGrpcClient::FirestoreGrpcClient(FirestoreEndpoint endpoint, IdTokenSource &tokens, Clock &clock)
    : m_endpoint(std::move(endpoint)), m_tokens(tokens), m_clock(clock), m_mailbox(makeMailbox())
{
    const std::string target = QStringLiteral("%1:%2").arg(m_endpoint.host).arg(m_endpoint.port).toStdString();
    m_channel = grpc::CreateChannel(target, channelCredentials(m_endpoint));
    m_stub = std::make_unique<grpc::TemplatedGenericStub<grpc::ByteBuffer, grpc::ByteBuffer>>(m_channel);
}

// Defined here because the header only declares the stub's type, and unique_ptr needs the complete
// type to destroy it.
FirestoreGrpcClient::~FirestoreGrpcClient() = default;

QString FirestoreGrpcClient::database() const
{
    return QStringLiteral("projects/%1/databases/(default)").arg(m_endpoint.projectId);
}

QString FirestoreGrpcClient::documentsRoot() const
{
    return database() + QStringLiteral("/documents");
}

QString FirestoreGrpcClient::documentName(const QString &path) const
{
    return documentsRoot() + QLatin1Char('/') + path;
}

// For a project p this gives database=projects%2Fp%2Fdatabases%2F(default): the slashes are
// escaped and the parentheses stay.
QString FirestoreGrpcClient::requestParams() const
{
    // Letters, digits and - _ . ! ~ * ' ( ) stay, as in a URI component.
    return QStringLiteral("database=") + QString::fromLatin1(QUrl::toPercentEncoding(database(), "!*'()"));
}

Task<QString> FirestoreGrpcClient::idToken()
{
    const std::optional<QString> token = co_await m_tokens.getIdToken();
    if (!token)
        throw FirestoreAuthUnavailable();
    co_return *token;
}

Task<QString> FirestoreGrpcClient::refreshedIdToken()
{
    const std::optional<QString> token = co_await m_tokens.refreshIdToken();
    if (!token)
        throw FirestoreAuthUnavailable();
    co_return *token;
}

// Must run before the call starts, since gRPC sends the metadata at the start. The prefix header
// carries the plain database name and the params header the encoded one.
void FirestoreGrpcClient::addCallMetadata(grpc::ClientContext &context, const QString &token) const
{
    context.AddMetadata("authorization", (QStringLiteral("Bearer ") + token).toStdString());
    context.AddMetadata("google-cloud-resource-prefix", database().toStdString());
    context.AddMetadata("x-goog-request-params", requestParams().toStdString());
}

// Throws at once when the client was disposed; later failures come out of next. The reactor is not
// owned here: it deletes itself in OnDone, even if the returned handle is long gone.
std::unique_ptr<FirestoreListenCall> FirestoreGrpcClient::listen(const QByteArray &request, const QString &token)
{
    // Has to come before any use of the stub, which dispose resets to null.
    if (m_disposed)
        throw GrpcStatusError(GrpcCode::kUnavailable, QStringLiteral("the Firestore client was shut down"));
    auto state = std::make_shared<FirestoreListenCall::State>();
    state->context = std::make_shared<grpc::ClientContext>();
    state->mailbox = m_mailbox;
    addCallMetadata(*state->context, token);
    track(state->context);
    auto *reactor = new ListenReactor(state->context, request, m_mailbox, state);
    reactor->start(*m_stub);
    return std::make_unique<FirestoreListenCall>(std::move(state));
}

// Sets gRPC's callback against a timer on the client's clock; both end in PendingUnary::resolve on
// the client's thread, where the second one is ignored.
Task<QByteArray> FirestoreGrpcClient::unaryOnce(const char *method, QByteArray request, QString token)
{
    if (m_disposed)
        throw GrpcStatusError(GrpcCode::kUnavailable, QStringLiteral("the Firestore client was shut down"));
    auto buffers = std::make_shared<UnaryCallBuffers>();
    auto pending = std::make_shared<PendingUnary>();
    addCallMetadata(buffers->context, token);
    // At 45 seconds this lies beyond the 30-second kUnaryTimeLimit, so the timer below normally
    // fires first.
    buffers->context.set_deadline(std::chrono::system_clock::now() + kBackstopDeadline);
    buffers->request = toByteBuffer(request);
    // The context lives inside the buffers; the tracked pointer shares their lifetime.
    track(std::shared_ptr<grpc::ClientContext>(buffers, &buffers->context));
    // The callback owns the buffers, since gRPC reads the request and writes the response there
    // until it calls back. It holds the pending state weakly, so a caller that has gone away is
    // not resumed.
    m_stub->UnaryCall(&buffers->context, method, grpc::StubOptions(), &buffers->request, &buffers->response,
                      [buffers, mailbox = m_mailbox, weak = std::weak_ptr(pending)](grpc::Status status) mutable {
                          UnaryOutcome outcome{static_cast<int>(status.error_code()), QString::fromStdString(status.error_message()),
                                               status.ok() ? fromByteBuffer(buffers->response) : QByteArray()};
                          // The buffers go with the answer, on the caller's thread.
                          postTo(mailbox, [weak, outcome = std::move(outcome), buffers = std::move(buffers)]() mutable {
                              if (auto alive = weak.lock())
                                  alive->resolve(std::move(outcome));
                          });
                      });
    // Holding the buffers keeps the context valid for TryCancel. The caller gets DEADLINE_EXCEEDED
    // at once, without waiting for gRPC; the status that the cancelled call reports later finds
    // the outcome taken and is dropped.
    pending->timeLimit = m_clock.singleShot(kUnaryTimeLimit, [weak = std::weak_ptr(pending), buffers] {
        buffers->context.TryCancel();
        if (auto alive = weak.lock())
            alive->resolve(UnaryOutcome{GrpcCode::kDeadlineExceeded, QStringLiteral("Deadline Exceeded"), {}});
    });
    PendingUnaryAwaiter awaiter{pending};
    co_await awaiter;
    UnaryOutcome outcome = std::move(*pending->outcome);
    if (outcome.code != GrpcCode::kOk)
        throw GrpcStatusError(outcome.code, outcome.message);
    co_return std::move(outcome.bytes);
}

// Makes at most two attempts; a second UNAUTHENTICATED goes to the caller. Each attempt has its
// own 30-second limit, and fetching a token is not covered by it.
Task<QByteArray> FirestoreGrpcClient::unary(const char *method, QByteArray request)
{
    const QString token = co_await idToken();
    try {
        // The request is copied here because the retry may need it; the last attempt moves it.
        co_return co_await unaryOnce(method, request, token);
    } catch (const GrpcStatusError &error) {
        // Other failures pass through unchanged. The handler just falls through to the retry,
        // because co_await is not allowed inside a catch block.
        if (error.code() != GrpcCode::kUnauthenticated)
            throw;
    }
    // The server refused this token: the retry asks for a renewed one instead of resending it.
    const QString renewed = co_await refreshedIdToken();
    co_return co_await unaryOnce(method, std::move(request), renewed);
}

Task<CommitAck> FirestoreGrpcClient::commit(QByteArray request)
{
    const QByteArray response = co_await unary(kCommitMethod, std::move(request));
    co_return decodeCommitResponse(response);
}

// NOT_FOUND is an ordinary answer here and becomes an empty optional; other statuses still throw.
// Decoding stays outside the try, so its errors reach the caller as they are.
Task<std::optional<FirestoreDocument>> FirestoreGrpcClient::getDocument(QString name)
{
    QByteArray response;
    try {
        response = co_await unary(kGetDocumentMethod, encodeGetDocumentRequest(name));
    } catch (const GrpcStatusError &error) {
        if (error.code() != GrpcCode::kNotFound)
            throw;
        co_return std::nullopt;
    }
    co_return decodeDocument(response);
}

void FirestoreGrpcClient::dispose()
{
    // The flag makes listen and unaryOnce throw UNAVAILABLE instead of using the stub released
    // below. A unary call still waiting for its token fails the same way when it reaches
    // unaryOnce.
    m_disposed = true;
    // Calls in flight hold the channel; it closes when the last one ends.
    m_stub.reset();
    m_channel.reset();
}

// Disposing first keeps new calls from joining while the old ones are cancelled. TryCancel just
// asks gRPC to end a call; the callers are resumed later through the mailbox, so the thread's
// event loop must still run for them to see the failure.
void FirestoreGrpcClient::terminate()
{
    dispose();
    for (const std::weak_ptr<grpc::ClientContext> &call : std::exchange(m_calls, {})) {
        if (const std::shared_ptr<grpc::ClientContext> context = call.lock())
            context->TryCancel();
    }
}

// Weak references let a finished call's context go. Dropping the expired ones at each start keeps
// the list from growing with every call made.
void FirestoreGrpcClient::track(const std::shared_ptr<grpc::ClientContext> &context)
{
    std::erase_if(m_calls, [](const std::weak_ptr<grpc::ClientContext> &call) { return call.expired(); });
    m_calls.push_back(context);
}

FirestoreListenCall::FirestoreListenCall(std::shared_ptr<State> state) : m_state(std::move(state)) {}

FirestoreListenCall::~FirestoreListenCall()
{
    cancel();
}

// The local copy of the state keeps it alive while waiting, so the handle may be destroyed
// meanwhile. There is one waiter slot, so a call must not be read by two coroutines at once.
Task<std::optional<ListenResponse>> FirestoreListenCall::next()
{
    auto state = m_state;
    ListenEventAwaiter awaiter{state};
    co_await awaiter;
    // Checked before the queue is touched: cancel empties it, and front on an empty deque is
    // undefined.
    if (state->cancelled || state->finished)
        co_return std::nullopt;
    ListenEvent event = std::move(state->events.front());
    state->events.pop_front();
    // finished is set before throwing, so that deliver ignores the status that still follows from
    // the cancelled call.
    if (event.error) {
        state->finished = true;
        std::rethrow_exception(event.error);
    }
    if (event.end) {
        state->finished = true;
        // A status other than OK is thrown; OK gives the empty result that marks a normal end.
        if (event.end->first != GrpcCode::kOk)
            throw GrpcStatusError(event.end->first, event.end->second);
        co_return std::nullopt;
    }
    co_return std::move(event.response);
}

// Later calls do nothing, so the destructor may follow an explicit cancel. Setting the flag first
// makes deliver drop what is still on its way, and clearing the queue drops what has arrived
// unread. The weak reference below is enough, because a waiting next holds the state itself.
void FirestoreListenCall::cancel()
{
    if (std::exchange(m_state->cancelled, true))
        return;
    m_state->context->TryCancel();
    m_state->events.clear();
    // A read in progress ends as a normal end of the stream, after the caller has returned.
    postTo(m_state->mailbox, [weak = std::weak_ptr(m_state)] {
        if (auto state = weak.lock()) {
            if (auto handle = std::exchange(state->waiter, {}))
                handle.resume();
        }
    });
}
