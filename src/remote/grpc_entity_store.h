#pragma once

#include "common/clock.h"
#include "firestore/firestore_grpc_client.h"
#include "remote/listen_batches.h"
#include "sync/remote_entity_store.h"

#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <functional>
#include <memory>

// The cloud half of one synced kind over the system's own Firestore client: the band's documents
// under bands/<band id>/<collection id> through a Listen session, merge commits, and reads from
// the server. No document comes as a pending write: this back end keeps no local write cache.
class GrpcEntityStore : public RemoteEntityStore {
public:
    // Called once per watchAll: the filter of every connection of that stream.
    using FilterMaker = std::function<std::optional<QueryFilter>()>;
    // The ids of the band's documents this device holds that the server's full set must mention.
    using CachedIds = std::function<Task<QStringList>(QString bandId)>;

    GrpcEntityStore(std::shared_ptr<FirestoreGrpcClient> client, Clock &clock, QRandomGenerator random, QString collectionId,
                    FilterMaker where = {}, CachedIds cachedIds = {});

    QString storeName() const override;
    Stream<DocumentList> watchAll(QString bandId) override;
    Stream<SnapshotConnectivity> watchConnectivity(QString bandId) override;
    Task<std::optional<RemoteDocument>> fetchDocument(QString bandId, QString rowId) override;
    Task<> pushFields(QString bandId, QString rowId, Json fields, std::optional<QByteArray> onVersion) override;
    Task<std::optional<Json>> confirmWrite(QString bandId, QString rowId, Json pushedUpdatedAt,
                                           std::optional<QString> pushedUpdatedBy) override;

private:
    QString documentName(const QString &bandId, const QString &rowId) const;

    std::shared_ptr<FirestoreGrpcClient> m_client;
    Clock &m_clock;
    QRandomGenerator m_random;
    QString m_collectionId;
    FilterMaker m_where;
    CachedIds m_cachedIds;
    // The session of the latest watchAll of each band; shared with the streams' callbacks.
    std::shared_ptr<QHash<QString, std::shared_ptr<WatchedListenSession>>> m_sessions;
};
