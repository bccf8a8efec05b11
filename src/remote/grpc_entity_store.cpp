/*
 * Turns one collection of a band into a stream of JSON documents, and reads and writes single
 * documents through the same client. In watchAll() each batch joins a queue that a single
 * convertBatches() run empties, so an await in the middle cannot reorder them. The first full set
 * can also add removals for ids held only on this device. m_sessions ties a band to its current
 * listen session, and watchConnectivity() finds something only while one is registered there.
 * After a push, confirmWrite() reads the document back to see whether it still carries that write.
 */
#include "remote/grpc_entity_store.h"

#include "common/errors.h"
#include "common/log.h"
#include "firestore/field_value_json.h"
#include "firestore/grpc_status_error.h"
#include "sync/document_map.h"
#include "sync/pushed_write.h"

#include <deque>

namespace {

QString bandPath(const QString &bandId)
{
    return QStringLiteral("bands/") + bandId;
}

// One watchAll stream: its batches converted strictly one after another.
struct EntityWatch {
    std::shared_ptr<StreamChannel<DocumentList>> channel;
    std::deque<WatchBatch> queue;
    // True while a convertBatches() run owns the queue; other calls then leave their batch to it.
    bool converting = false;
    bool upstreamEnded = false;
    // Set once the cached ids have been compared with a full set, so later full sets skip that
    // step.
    bool reconciled = false;
};

DocumentList documentsOf(const WatchBatch &batch)
{
    DocumentList documents;
    documents.reserve(batch.documents.size());
    // A watched document without fields is one that is gone, and becomes a removal entry.
    for (const WatchedDocument &document : batch.documents)
        documents.push_back(document.fields ? DocumentEntry{document.id, jsonFromFieldMap(*document.fields)} : removalEntry(document.id));
    return documents;
}

Task<> convertBatches(std::shared_ptr<EntityWatch> watch, GrpcEntityStore::CachedIds cachedIds, QString bandId)
{
    // The exchange sets the flag and tells whether it was set already. A second call returns here,
    // and the running loop picks up its batch.
    if (std::exchange(watch->converting, true))
        co_return;
    while (!watch->queue.empty()) {
        // Taken out of the queue before the await below, during which further batches may be
        // appended.
        const WatchBatch batch = std::move(watch->queue.front());
        watch->queue.pop_front();
        DocumentList documents = documentsOf(batch);
        // The first full set also removes what this device holds that the server no longer lists.
        if (cachedIds && batch.fullSet && !watch->reconciled) {
            // Set before the await and taken back on failure, so the next full set tries again.
            watch->reconciled = true;
            std::exception_ptr failure;
            QStringList cached;
            try {
                cached = co_await cachedIds(bandId);
            } catch (...) {
                // A failed lookup of the cached ids does not cost the batch: its documents still
                // go out, just without the extra removals.
                failure = std::current_exception();
            }
            if (failure) {
                logDebug(QStringLiteral("Note snapshot reconcile skipped (%1): %2").arg(bandId, describeException(failure)));
                watch->reconciled = false;
            } else {
                // With a, b and c cached and only a and b in the full set, c goes out as a removal
                // in the same list as the documents.
                for (DocumentEntry &removal : removedSinceSnapshot(cached, batch.presentIds))
                    documents.push_back(std::move(removal));
            }
        }
        watch->channel->add(documents);
    }
    watch->converting = false;
    // The upstream may end while the loop waits; closing is left to this point so that the queued
    // batches go out first.
    if (watch->upstreamEnded)
        watch->channel->close();
}

} // namespace

GrpcEntityStore::GrpcEntityStore(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random, QString collectionId,
                                 FilterMaker where, CachedIds cachedIds)
    : m_client(std::move(client)), m_clock(clock), m_random(random), m_collectionId(std::move(collectionId)), m_where(std::move(where)),
      m_cachedIds(std::move(cachedIds)), m_sessions(std::make_shared<QHash<QString, std::shared_ptr<WatchedListenSession>>>())
{
}

QString GrpcEntityStore::storeName() const
{
    return QStringLiteral("gRPC %1").arg(m_collectionId);
}

QString GrpcEntityStore::documentName(const QString &bandId, const QString &rowId) const
{
    // Band b1, collection songs and row s1 give the path bands/b1/songs/s1.
    return m_client->documentName(bandPath(bandId) + QLatin1Char('/') + m_collectionId + QLatin1Char('/') + rowId);
}

Stream<DocumentList> GrpcEntityStore::watchAll(QString bandId)
{
    std::optional<QueryFilter> filter = m_where ? m_where() : std::nullopt;
    // Held weakly: a stream that outlives the store does not keep the map alive, and its callbacks
    // then do nothing.
    const std::weak_ptr<QHash<QString, std::shared_ptr<WatchedListenSession>>> sessions = m_sessions;
    // The second callback removes the band's entry only if it still holds the same session. After
    // another watchAll() for that band, the end of the older stream must not drop the newer
    // session.
    auto batches = std::make_shared<Stream<WatchBatch>>(listenBatches(
        m_client, m_clock, QRandomGenerator(m_random.generate()), m_collectionId, bandPath(bandId), std::move(filter),
        [sessions, bandId](const std::shared_ptr<WatchedListenSession> &session) {
            if (auto map = sessions.lock())
                map->insert(bandId, session);
        },
        [sessions, bandId](const std::shared_ptr<WatchedListenSession> &session) {
            if (auto map = sessions.lock(); map && map->value(bandId) == session)
                map->remove(bandId);
        }));
    return Stream<DocumentList>([batches, cachedIds = m_cachedIds, bandId](std::shared_ptr<StreamChannel<DocumentList>> channel) {
        auto watch = std::make_shared<EntityWatch>();
        watch->channel = channel;
        auto subscription = std::make_shared<StreamSubscription>(batches->listen(
            {[watch, cachedIds, bandId](const WatchBatch &batch) {
                 // Queued before the call, so that a conversion already in progress finds the
                 // batch.
                 watch->queue.push_back(batch);
                 fireAndForget(convertBatches(watch, cachedIds, bandId), QStringLiteral("gRPC entity batch"));
             },
             [watch](std::exception_ptr error) { watch->channel->addError(error); },
             [watch] {
                 watch->upstreamEnded = true;
                 if (!watch->converting)
                     watch->channel->close();
             }}));
        return std::function<Task<>()>([subscription] { return subscription->cancel(); });
    });
}

Stream<SnapshotConnectivity> GrpcEntityStore::watchConnectivity(QString bandId)
{
    if (const auto session = m_sessions->value(bandId))
        return session->connectivity();
    // Without a session for the band the stream ends at once and delivers no state.
    return Stream<SnapshotConnectivity>([](std::shared_ptr<StreamChannel<SnapshotConnectivity>> channel) {
        channel->close();
        return std::function<Task<>()>();
    });
}

Task<std::optional<RemoteDocument>> GrpcEntityStore::fetchDocument(QString bandId, QString rowId)
{
    const std::optional<FirestoreDocument> document = co_await m_client->getDocument(documentName(bandId, rowId));
    if (!document)
        co_return std::nullopt;
    co_return RemoteDocument{jsonFromFieldMap(document->fields), document->updateTimeBytes};
}

Task<> GrpcEntityStore::pushFields(QString bandId, QString rowId, Json fields, std::optional<QByteArray> onVersion)
{
    QByteArray request = encodeMergeCommit(m_client->database(), documentName(bandId, rowId), fieldMapFromJson(fields), onVersion);
    try {
        co_await m_client->commit(std::move(request));
    } catch (const GrpcStatusError &error) {
        // The precondition failed: nothing was written.
        if (onVersion && (error.code() == GrpcCode::kFailedPrecondition || error.code() == GrpcCode::kAlreadyExists))
            throw RemoteVersionChanged(rowId);
        // Without onVersion these two codes also pass through unchanged, since the caller set no
        // condition that could have failed.
        throw;
    }
}

// Gives nothing both when the document is missing and when its stamps belong to another write, so
// a caller cannot tell the two apart.
Task<std::optional<Json>> GrpcEntityStore::confirmWrite(QString bandId, QString rowId, Json pushedUpdatedAt, std::optional<QString> pushedUpdatedBy)
{
    std::optional<RemoteDocument> document = co_await fetchDocument(std::move(bandId), std::move(rowId));
    if (!document)
        co_return std::nullopt;
    std::optional<Json> stored = std::move(document->fields);
    // A field the document lacks is compared as null.
    const Json updatedAt = stored->value("updatedAt", Json());
    const Json updatedBy = stored->value("updatedBy", Json());
    if (!matchesPushedWrite(updatedAt, updatedBy, pushedUpdatedAt, pushedUpdatedBy))
        co_return std::nullopt;
    co_return stored;
}
