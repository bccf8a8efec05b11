/*
 * Keeps a Firestore query listened to, reconnecting with growing, jittered waits until it is
 * stopped or the server refuses for good. start launches run, which calls connectOnce in a loop;
 * connectOnce feeds responses to the aggregator and passes finished batches to the owner. Failures
 * leave connectOnce as exceptions, and run decides between an immediate retry, a wait and the end.
 * stop sets m_stopped, interrupts the call or the wait, and then awaits end. Since stop can run
 * during a suspension or a callback, m_stopped is checked again afterwards.
 */
#include "firestore/listen_session.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "firestore/grpc_status_error.h"

#include <cmath>

namespace {

// An exception_ptr can be examined only by rethrowing it.
int failureCode(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const GrpcStatusError &error) {
        return error.code();
    } catch (const ListenTargetRemoved &error) {
        return error.code();
    } catch (...) {
        // No token, an undecodable response, anything else: retried as a dropped connection.
        return GrpcCode::kUnavailable;
    }
}

QString removedText(int code, const std::optional<QString> &message)
{
    const QString name = code == GrpcCode::kPermissionDenied ? QStringLiteral("PERMISSION_DENIED") : QStringLiteral("code %1").arg(code);
    return QStringLiteral("Firestore listen target removed (%1): %2").arg(name, message.value_or(QString()));
}

} // namespace

ListenTargetRemoved::ListenTargetRemoved(int code, std::optional<QString> message)
    : std::runtime_error(removedText(code, message).toStdString()), m_code(code)
{
}

// Spreads the wait by about 20 percent either way, so that clients dropped together do not return
// together. For 1000 ms the jitter is 200 and the random part 0 to 399, giving 800 to 1199 ms.
// Below 3 ms the jitter rounds to 0 and the base is used as it is.
std::chrono::milliseconds listenRetryWait(double backoffMs, QRandomGenerator &random)
{
    const auto base = static_cast<qint64>(backoffMs);
    const auto jitter = static_cast<qint64>(std::llround(static_cast<double>(base) * 0.2));
    if (jitter <= 0)
        return std::chrono::milliseconds(base);
    return std::chrono::milliseconds(base - jitter + static_cast<qint64>(random.bounded(static_cast<quint64>(2 * jitter))));
}

double nextListenBackoff(double backoffMs)
{
    return std::min(backoffMs * 1.5, FirestoreListenSession::kMaxBackoffMs);
}

FirestoreListenSession::FirestoreListenSession(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random,
                                               QString collectionId, QString parentPath, std::optional<QueryFilter> where)
    : m_client(std::move(client)), m_clock(clock), m_random(random), m_collectionId(std::move(collectionId)),
      m_parentPath(std::move(parentPath)), m_where(std::move(where))
{
}

void FirestoreListenSession::start(ListenSessionEvents events)
{
    if (std::exchange(m_started, true) || m_stopped)
        return;
    m_events = std::move(events);
    // The shared pointer is a parameter of the coroutine, so the session stays alive while run is
    // going, even if its owner lets go. m_events must be set before this, as run reports through
    // it.
    fireAndForget(run(shared_from_this()), QStringLiteral("Firestore listen"));
}

Task<> FirestoreListenSession::stop()
{
    auto keep = shared_from_this();
    if (!std::exchange(m_stopped, true)) {
        if (m_call)
            m_call->cancel();
        // Moved out before the call because waking resumes waitFor, which clears m_wakeUp itself;
        // the function being executed must not be destroyed under its own feet.
        if (auto wakeUp = std::exchange(m_wakeUp, nullptr))
            wakeUp();
    }
    if (m_started) {
        EndedAwaiter awaiter{this};
        co_await awaiter;
    }
}

void FirestoreListenSession::report(bool live)
{
    if (m_live == live)
        return;
    // Updated before the callback, so a nested report sees the new state and does not announce it
    // twice.
    m_live = live;
    if (m_events.onConnectivity)
        m_events.onConnectivity(live);
}

void FirestoreListenSession::end()
{
    m_ended = true;
    // The list is emptied first, since a resumed waiter runs right here and may touch the session
    // again.
    for (auto handle : std::exchange(m_endWaiters, {}))
        handle.resume();
}

// Suspends until the timer fires or stop calls m_wakeUp, whichever is first. Both share one
// Elapsed, and complete takes the handle out before resuming it, so a second completion finds none
// and cannot resume the coroutine twice.
Task<> FirestoreListenSession::waitFor(std::chrono::milliseconds delay)
{
    struct Elapsed {
        bool done = false;
        std::coroutine_handle<> waiter;
        void complete()
        {
            done = true;
            if (auto handle = std::exchange(waiter, {}))
                handle.resume();
        }
    };
    struct ElapsedAwaiter {
        std::shared_ptr<Elapsed> elapsed;
        bool await_ready() const noexcept { return elapsed->done; }
        void await_suspend(std::coroutine_handle<> handle) { elapsed->waiter = handle; }
        void await_resume() const noexcept {}
    };
    auto elapsed = std::make_shared<Elapsed>();
    m_wait = m_clock.singleShot(delay, [elapsed] { elapsed->complete(); });
    m_wakeUp = [elapsed] { elapsed->complete(); };
    ElapsedAwaiter awaiter{elapsed};
    co_await awaiter;
    m_wakeUp = nullptr;
    m_wait.cancel();
}

Task<> FirestoreListenSession::run(std::shared_ptr<FirestoreListenSession> self)
{
    double backoffMs = kInitialBackoffMs;
    bool reauthenticating = false;
    bool renewToken = false;
    while (!self->m_stopped) {
        // Kept outside the handler because C++ does not allow co_await inside a catch block, and
        // the retry below has to wait.
        std::exception_ptr failure;
        try {
            co_await self->connectOnce(std::exchange(renewToken, false));
        } catch (...) {
            failure = std::current_exception();
        }
        if (self->m_stopped)
            break;
        bool reconnectAtOnce = false;
        // A normal return means the stream ended or a re-sync is due. The next wait starts again
        // from the initial backoff.
        if (!failure) {
            backoffMs = kInitialBackoffMs;
            reauthenticating = false;
        } else {
            const int code = failureCode(failure);
            // Repeating the same request would not help with these codes. m_stopped is set before
            // onFatal, so a stop called from the callback has nothing left to cancel.
            if (code == GrpcCode::kInvalidArgument || code == GrpcCode::kPermissionDenied) {
                self->report(false);
                self->m_stopped = true;
                if (self->m_events.onFatal)
                    self->m_events.onFatal(failure);
                break;
            }
            // One immediate retry with a renewed token. If that is refused too, the other branch
            // waits and clears the flag, so a later refusal may renew again.
            if (code == GrpcCode::kUnauthenticated && !reauthenticating) {
                // The server refused the token: the next connection asks for a renewed one.
                reauthenticating = true;
                renewToken = true;
                reconnectAtOnce = true;
            } else {
                logDebug(QStringLiteral("Firestore listen dropped (%1): %2").arg(self->m_collectionId, describeException(failure)));
                reauthenticating = false;
            }
        }
        self->report(false);
        if (reconnectAtOnce)
            continue;
        co_await self->waitFor(listenRetryWait(backoffMs, self->m_random));
        backoffMs = nextListenBackoff(backoffMs);
    }
    self->end();
}

Task<> FirestoreListenSession::connectOnce(bool renewToken)
{
    auto self = shared_from_this();
    QString token;
    if (renewToken)
        token = co_await m_client->refreshedIdToken();
    else
        token = co_await m_client->idToken();
    // A stop during the token request finds no call to cancel, so it has to be noticed here,
    // before one is opened.
    if (m_stopped)
        co_return;
    // When a re-sync is due the token is withheld, so the server sends the whole result instead of
    // the changes since the token.
    const std::optional<QByteArray> resumeToken = m_aggregator.needsResync() ? std::nullopt : m_aggregator.resumeToken();
    m_aggregator.beginConnection(resumeToken.has_value());
    const QByteArray request =
        encodeAddQueryTarget(m_collectionId, m_client->database(), m_client->documentName(m_parentPath), resumeToken, m_where);
    m_call = m_client->listen(request, token);
    // However the connection ends, its call is cancelled and dropped.
    struct CallCloser {
        FirestoreListenSession &session;
        ~CallCloser()
        {
            if (auto call = std::move(session.m_call))
                call->cancel();
        }
    } closer{*this};
    while (true) {
        const std::optional<ListenResponse> response = co_await m_call->next();
        if (m_stopped || !response)
            co_return;
        // Turned into an exception so that run treats it like a failed call. A removal without a
        // cause counts as kUnknown, which is retried.
        if (const auto *change = std::get_if<TargetChange>(&*response); change && change->type == TargetChangeType::remove && change->appliesTo())
            throw ListenTargetRemoved(change->causeCode.value_or(GrpcCode::kUnknown), change->causeMessage);
        if (std::optional<WatchBatch> batch = m_aggregator.onResponse(*response)) {
            // The session counts as live once a batch is complete, not when the call is merely
            // open.
            report(true);
            if (m_events.onBatch)
                m_events.onBatch(*batch);
            if (m_stopped)
                co_return;
        }
        if (m_aggregator.needsResync()) {
            logDebug(QStringLiteral("Firestore listen re-syncing (%1): the server count disagreed with this device").arg(m_collectionId));
            co_return;
        }
    }
}
