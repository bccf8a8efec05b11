#pragma once

#include "common/clock.h"
#include "common/observable/stream.h"
#include "firestore/listen_session.h"
#include "sync/snapshot_connectivity.h"

#include <QRandomGenerator>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One listen session as the sync layer sees it: its batches as a stream, and its connectivity
// as any number of streams.
class WatchedListenSession : public std::enable_shared_from_this<WatchedListenSession> {
public:
    explicit WatchedListenSession(std::shared_ptr<FirestoreListenSession> session) : m_session(std::move(session)) {}

    // A new stream each time: the last report first, when there is one, then every later report.
    // It does not end when the session stops; its listener cancels it.
    Stream<SnapshotConnectivity> connectivity();
    void report(bool live);
    FirestoreListenSession &session() { return *m_session; }

private:
    std::shared_ptr<FirestoreListenSession> m_session;
    std::vector<std::weak_ptr<StreamChannel<SnapshotConnectivity>>> m_channels;
};

using WatchedSessionCallback = std::function<void(const std::shared_ptr<WatchedListenSession> &)>;

// Nothing happens until the stream is listened to; then a new session is made, handed to
// onStart, and started. Cancelling hands the session to onStop and finishes when the session has
// stopped. The stream ends with an error only on INVALID_ARGUMENT and PERMISSION_DENIED.
Stream<WatchBatch> listenBatches(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random, QString collectionId,
                                 QString parentPath, std::optional<QueryFilter> where = std::nullopt, WatchedSessionCallback onStart = {},
                                 WatchedSessionCallback onStop = {});
