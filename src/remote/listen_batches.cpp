/*
 * Puts a Firestore listen session behind streams: document batches go to the one listener that
 * started it, its live state to any number of listeners. Live changes pass through report() to the
 * channels that connectivity() registered. Those are held weakly, and closed or vanished ones are
 * dropped at the next report.
 */
#include "remote/listen_batches.h"

namespace {

// The first value is the inverse of live: a live session gives {false, false}, one that is not
// live {true, false}.
SnapshotConnectivity connectivityOf(bool live)
{
    // This back end keeps no local write cache: never pending writes.
    return SnapshotConnectivity{!live, false};
}

} // namespace

Stream<SnapshotConnectivity> WatchedListenSession::connectivity()
{
    // Needs an object already owned by a shared_ptr; the stream then keeps it alive.
    return Stream<SnapshotConnectivity>([self = shared_from_this()](std::shared_ptr<StreamChannel<SnapshotConnectivity>> channel) {
        // Registered before the current state is added, so a report raised meanwhile isn't missed.
        self->m_channels.push_back(channel);
        if (const std::optional<bool> live = self->m_session->isLive())
            channel->add(connectivityOf(*live));
        return std::function<Task<>()>();
    });
}

void WatchedListenSession::report(bool live)
{
    std::erase_if(m_channels, [](const auto &weak) {
        const auto channel = weak.lock();
        return !channel || !channel->isOpen();
    });
    // Walks a copy, because a listener may call connectivity() from within add(), and growing
    // m_channels would invalidate the iteration.
    for (const auto &weak : std::vector(m_channels)) {
        if (auto channel = weak.lock())
            channel->add(connectivityOf(live));
    }
}

Stream<WatchBatch> listenBatches(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random, QString collectionId,
                                 QString parentPath, std::optional<QueryFilter> where, WatchedSessionCallback onStart,
                                 WatchedSessionCallback onStop)
{
    return Stream<WatchBatch>([=, clock = &clock](std::shared_ptr<StreamChannel<WatchBatch>> channel) -> std::function<Task<>()> {
        auto watched = std::make_shared<WatchedListenSession>(
            std::make_shared<FirestoreListenSession>(client, *clock, random, collectionId, parentPath, where));
        // Called before start(), so the callback can subscribe to connectivity ahead of the first
        // report.
        if (onStart)
            onStart(watched);
        // Weak, because the session stores this callback and is itself owned by watched: a strong
        // pointer would form a cycle.
        const std::weak_ptr<WatchedListenSession> weak = watched;
        watched->session().start({[channel](const WatchBatch &batch) { channel->add(batch); },
                                  [channel](std::exception_ptr failure) {
                                      channel->addError(failure);
                                      channel->close();
                                  },
                                  [weak](bool live) {
                                      if (auto alive = weak.lock())
                                          alive->report(live);
                                  }});
        // This closure owns the session for as long as the stream is listened to.
        return [watched, onStop]() -> Task<> {
            if (onStop)
                onStop(watched);
            return watched->session().stop();
        };
    });
}
