/*
 * Gathers the document changes of one listen target and releases them as batches only when the
 * server marks a consistent point. A connection starts with beginConnection, then its responses go
 * through onResponse. Document messages only fill the pending map; a target change to current, or
 * noChange while current, flushes it into the known documents. A flush is a delta against those
 * documents or, while m_fullSetPending is set, a replacement of them all.
 */
#include "firestore/watch_aggregator.h"

#include "common/log.h"
#include "data/files/song_file_io.h"

namespace {

bool concernsTarget(const std::vector<qint32> &targetIds)
{
    return targetIds.empty() || std::find(targetIds.begin(), targetIds.end(), kListenTargetId) != targetIds.end();
}

// Unlike in concernsTarget, an empty list is no match: a DocumentChange that lists no removed
// targets must not be taken for a removal.
bool containsTarget(const std::vector<qint32> &targetIds)
{
    return std::find(targetIds.begin(), targetIds.end(), kListenTargetId) != targetIds.end();
}

// A document id becomes a row id, and may name a file, only when it is one plain segment.
bool isUsableDocumentId(const QString &id)
{
    // The check reports by throwing; turning that into a bool lets one bad id skip its document
    // without ending the stream.
    try {
        requireSongFileId(id);
        return true;
    } catch (const std::exception &) {
        logDebug(QStringLiteral("Firestore listen skipped a document with an unusable id: \"%1\"").arg(id));
        return false;
    }
}

} // namespace

void WatchAggregator::beginConnection(bool resuming)
{
    m_current = false;
    // Changes that reached no consistent point go with the old connection. The known documents
    // stay, so that a later full set can still name those that vanished.
    m_pendingOrder.clear();
    m_pending.clear();
    m_needsResync = false;
    // When resuming, m_fullSetPending is left as it stands: a full set still owed from before
    // stays owed.
    if (!resuming) {
        m_resumeToken.reset();
        m_fullSetPending = true;
    }
}

std::optional<WatchBatch> WatchAggregator::onResponse(const ListenResponse &response)
{
    if (const auto *filter = std::get_if<ExistenceFilter>(&response)) {
        if (filter->count != projectedSize())
            m_needsResync = true;
        return std::nullopt;
    }
    if (const auto *gone = std::get_if<DocumentGone>(&response)) {
        // An empty target list counts as a removal here, in contrast to the DocumentChange case
        // below.
        if ((gone->removedTargetIds.empty() || containsTarget(gone->removedTargetIds)) && isUsableDocumentId(gone->id()))
            setPending(gone->id(), std::nullopt);
        return std::nullopt;
    }
    if (const auto *change = std::get_if<DocumentChange>(&response)) {
        const QString id = change->document.id();
        // Tested first, so a change that names the target in both lists is a removal.
        if (containsTarget(change->removedTargetIds)) {
            if (isUsableDocumentId(id))
                setPending(id, std::nullopt);
        } else if (concernsTarget(change->targetIds) && isUsableDocumentId(id)) {
            setPending(id, change->document.fields);
        }
        return std::nullopt;
    }
    const auto *target = std::get_if<TargetChange>(&response);
    if (!target || !target->appliesTo())
        return std::nullopt;
    switch (target->type) {
    case TargetChangeType::current:
        m_current = true;
        storeToken(target->resumeToken);
        return flush();
    case TargetChangeType::reset:
        // The known documents are kept on purpose: flushFullSet compares against them to report
        // what the reset took away.
        m_pendingOrder.clear();
        m_pending.clear();
        m_resumeToken.reset();
        m_current = false;
        m_fullSetPending = true;
        return std::nullopt;
    case TargetChangeType::noChange:
        storeToken(target->resumeToken);
        // Before the target is current, only the token is taken and the pending changes keep
        // waiting.
        return m_current ? flush() : std::nullopt;
    case TargetChangeType::add:
    case TargetChangeType::remove:
    case TargetChangeType::unknown: return std::nullopt;
    }
    return std::nullopt;
}

void WatchAggregator::setPending(const QString &id, std::optional<FieldMap> fields)
{
    // An id keeps its first position while its value is replaced: changes A, B, A flush as A, B
    // with the latest A.
    if (!m_pending.contains(id))
        m_pendingOrder.push_back(id);
    m_pending.insert(id, std::move(fields));
}

void WatchAggregator::storeToken(const std::optional<QByteArray> &token)
{
    // A missing or empty token leaves the previous one in force.
    if (token && !token->isEmpty())
        m_resumeToken = token;
}

std::optional<WatchBatch> WatchAggregator::flush()
{
    // Comes before the emptiness test, because a full set without documents is still news: nothing
    // matches any more.
    if (m_fullSetPending)
        return flushFullSet();
    if (m_pendingOrder.isEmpty())
        return std::nullopt;
    WatchBatch batch;
    batch.documents.reserve(static_cast<std::size_t>(m_pendingOrder.size()));
    QSet<QString> removed;
    for (const QString &id : std::as_const(m_pendingOrder)) {
        std::optional<FieldMap> &fields = m_pending[id];
        if (!fields) {
            // The removal is reported even for an unknown id, but only known ones need taking out
            // of m_knownOrder, which happens in one pass after the loop.
            if (m_known.remove(id))
                removed.insert(id);
            batch.documents.push_back(WatchedDocument{id, std::nullopt});
            continue;
        }
        if (!m_known.contains(id))
            m_knownOrder.push_back(id);
        // Copied here before the next line moves the fields away; in the other order the known map
        // would store a moved-from value.
        m_known.insert(id, *fields);
        batch.documents.push_back(WatchedDocument{id, std::move(*fields)});
    }
    if (!removed.isEmpty())
        m_knownOrder.removeIf([&](const QString &id) { return removed.contains(id); });
    m_pendingOrder.clear();
    m_pending.clear();
    return batch;
}

// With A, B, C known and B, D pending, the batch holds removals of A and C, then B and D, and the
// known order becomes B, D.
WatchBatch WatchAggregator::flushFullSet()
{
    WatchBatch batch;
    batch.fullSet = true;
    QList<QString> nextOrder;
    QHash<QString, FieldMap> next;
    for (const QString &id : std::as_const(m_pendingOrder)) {
        std::optional<FieldMap> &fields = m_pending[id];
        // A pending removal needs no entry of its own: its id stays out of presentIds, so the loop
        // below reports it if it was known.
        if (!fields)
            continue;
        nextOrder.push_back(id);
        batch.presentIds.insert(id);
        next.insert(id, std::move(*fields));
    }
    for (const QString &id : std::as_const(m_knownOrder)) {
        if (!batch.presentIds.contains(id))
            batch.documents.push_back(WatchedDocument{id, std::nullopt});
    }
    batch.documents.reserve(batch.documents.size() + static_cast<std::size_t>(nextOrder.size()));
    for (const QString &id : std::as_const(nextOrder))
        batch.documents.push_back(WatchedDocument{id, next.value(id)});
    m_knownOrder = std::move(nextOrder);
    m_known = std::move(next);
    m_pendingOrder.clear();
    m_pending.clear();
    m_fullSetPending = false;
    return batch;
}

// The size the known set would have if the pending changes were flushed now. With 5 known, one new
// document, one update and one removal of a known one give 5 + 1 - 1 = 5. While a full set is
// owed, the known documents don't count.
qint64 WatchAggregator::projectedSize() const
{
    qint64 size = 0;
    if (m_fullSetPending) {
        for (const auto &fields : m_pending)
            size += fields.has_value() ? 1 : 0;
        return size;
    }
    size = m_known.size();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        const bool known = m_known.contains(it.key());
        if (it.value() && !known)
            ++size;
        else if (!it.value() && known)
            --size;
    }
    return size;
}
