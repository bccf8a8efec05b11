#pragma once

#include "common/async/task.h"
#include "common/clock.h"
#include "firestore/firestore_grpc_client.h"
#include "firestore/watch_aggregator.h"

#include <QRandomGenerator>
#include <QString>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// The server removed the listen target, with the cause's code (2, UNKNOWN, when none was given).
class ListenTargetRemoved : public std::runtime_error {
public:
    ListenTargetRemoved(int code, std::optional<QString> message);
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

// The wait before the next connection: the base back-off in whole milliseconds, moved by up to
// ±20 % by the random source.
std::chrono::milliseconds listenRetryWait(double backoffMs, QRandomGenerator &random);
// The back-off after a wait: ×1.5, at most 60 seconds.
double nextListenBackoff(double backoffMs);

// What a listen session reports, on its thread.
struct ListenSessionEvents {
    std::function<void(const WatchBatch &)> onBatch;
    // INVALID_ARGUMENT or PERMISSION_DENIED: the session has ended with this failure.
    std::function<void(std::exception_ptr)> onFatal;
    // Live (a batch arrived) or cut off (a connection failed or ended); only changes are reported.
    std::function<void(bool live)> onConnectivity;
};

// Keeps one Listen stream open for one collection under one parent document until stopped:
// reconnects by itself with jittered exponential back-off, resumes with the server's resume
// token, re-reads everything when the server's count disagrees. A refused token is renewed for
// one immediate reconnection. Everything runs on the thread that made it.
class FirestoreListenSession : public std::enable_shared_from_this<FirestoreListenSession> {
public:
    static constexpr double kInitialBackoffMs = 1000;
    static constexpr double kMaxBackoffMs = 60'000;

    FirestoreListenSession(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random, QString collectionId,
                           QString parentPath, std::optional<QueryFilter> where);

    // Starts the run loop the first time; later calls do nothing.
    void start(ListenSessionEvents events);
    // Ends the session for good; finishes when the run loop has ended.
    Task<> stop();
    // The last connectivity reported: none before the first report.
    std::optional<bool> isLive() const { return m_live; }

private:
    struct EndedAwaiter {
        FirestoreListenSession *session;
        bool await_ready() const noexcept { return session->m_ended; }
        void await_suspend(std::coroutine_handle<> handle) { session->m_endWaiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    static Task<> run(std::shared_ptr<FirestoreListenSession> self);
    // One connection; returns when it ended normally, throws when it failed.
    Task<> connectOnce(bool renewToken);
    void report(bool live);
    Task<> waitFor(std::chrono::milliseconds delay);
    void end();

    std::shared_ptr<FirestoreGrpcClient> m_client;
    Clock &m_clock;
    QRandomGenerator m_random;
    QString m_collectionId;
    QString m_parentPath;
    std::optional<QueryFilter> m_where;
    WatchAggregator m_aggregator;
    ListenSessionEvents m_events;
    std::optional<bool> m_live;
    std::unique_ptr<FirestoreListenCall> m_call;
    TimerHandle m_wait;
    std::function<void()> m_wakeUp;
    std::vector<std::coroutine_handle<>> m_endWaiters;
    bool m_started = false;
    bool m_stopped = false;
    bool m_ended = false;
};
