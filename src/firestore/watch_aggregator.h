#pragma once

#include "firestore/field_value.h"
#include "firestore/firestore_messages.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// One document of a batch: its id beside its fields, never among them, so that no field of a
// document reads as its id or as a removal.
struct WatchedDocument {
    QString id;
    // None: the document was deleted or stopped matching.
    std::optional<FieldMap> fields;

    bool operator==(const WatchedDocument &) const = default;
};

// The documents that changed since the previous batch, in order.
struct WatchBatch {
    std::vector<WatchedDocument> documents;
    // The batch describes the whole result set: the first batch of a session, and the first after
    // a reconnection without a resume token or after a reset.
    bool fullSet = false;
    // For a full set, the ids of every document in the result set; empty otherwise.
    QSet<QString> presentIds;
};

// Turns the fine-grained messages of one Listen target into batches at each consistent point
// (CURRENT, and NO_CHANGE once current). The known documents survive reconnections.
class WatchAggregator {
public:
    void beginConnection(bool resuming);
    // A batch when the response completes a consistent point.
    std::optional<WatchBatch> onResponse(const ListenResponse &response);

    const std::optional<QByteArray> &resumeToken() const { return m_resumeToken; }
    // The server's count disagreed with the documents this device holds.
    bool needsResync() const { return m_needsResync; }

private:
    void setPending(const QString &id, std::optional<FieldMap> fields);
    void storeToken(const std::optional<QByteArray> &token);
    std::optional<WatchBatch> flush();
    WatchBatch flushFullSet();
    qint64 projectedSize() const;

    QList<QString> m_knownOrder;
    QHash<QString, FieldMap> m_known;
    // None for a removal; a later change of an id takes the earlier one's place.
    QList<QString> m_pendingOrder;
    QHash<QString, std::optional<FieldMap>> m_pending;
    std::optional<QByteArray> m_resumeToken;
    bool m_current = false;
    bool m_fullSetPending = true;
    bool m_needsResync = false;
};
