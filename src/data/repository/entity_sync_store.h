#pragma once

#include "common/async/task.h"
#include "common/json.h"
#include "data/repository/sync_entity_state.h"
#include "data/repository/watched.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// One planned write of a merged cloud document.
class MergedWrite {
public:
    struct Fields {
        QString id;
        // The fields to store as the row.
        Json merged;
        // The cloud document's fields, stored as the new sync base.
        Json base;
        // The merged fields differ from the cloud's, so the row still has to be pushed.
        bool pending = false;
        // The row's field map the write assumes; none means the row must not exist.
        std::optional<Json> expected;
    };

    explicit MergedWrite(Fields fields) : m(std::make_shared<const Fields>(std::move(fields))) {}

    const QString &id() const { return m->id; }
    const Json &merged() const { return m->merged; }
    const Json &base() const { return m->base; }
    bool pending() const { return m->pending; }
    const std::optional<Json> &expected() const { return m->expected; }

private:
    // Shared, never changed: a batch of whole charts is handed to the database worker, and kept
    // for a retry, without copying them.
    std::shared_ptr<const Fields> m;
};

// A push the server proved it holds: the fields pushed, which become the row's sync base.
struct PushedFields {
    QString id;
    Json fields;
    // The row's base when the push read the document; none for a row without one. A row that no
    // longer holds it took a document meanwhile, written after the push landed: that one stays.
    std::optional<Json> base;
};

// One read of a band's rows still to push.
template<typename Row>
struct DirtyRows {
    // Oldest change first: at most the limit asked for, none of the rows excepted.
    std::vector<Row> rows;
    // Every row still to push, the excepted and those past the limit too, oldest change first.
    QStringList pendingIds;
};

// The local half of cloud sync for one synced table: what the sync engine reads, and the
// compare-and-set writes through which merged documents land without overwriting a local
// edit made after the engine read the row.
template<typename State>
class EntitySyncStore {
public:
    static constexpr qsizetype kNoLimit = std::numeric_limits<qsizetype>::max();

    virtual ~EntitySyncStore() = default;

    // The band's rows still to push, oldest change first, but for those named in `except` (rows
    // already being pushed), which are not read at all, and none past the first `limit`.
    virtual Task<DirtyRows<State>> dirtyRows(QString bandId, QSet<QString> except = {}, qsizetype limit = kNoLimit) = 0;
    // The row with that id, whatever its band.
    virtual Task<std::optional<State>> stateOf(QString id) = 0;
    // The rows with those ids that exist, whatever their band, in one read.
    virtual Task<std::vector<State>> statesOf(QStringList ids) = 0;
    // The ids of the band's rows that hold a sync base, narrowed as dirtyRows narrows them.
    virtual Task<QStringList> syncedIds(QString bandId) = 0;

    // Writes the merged row into the band when the row's fields still equal the expected
    // ones (a row of another band never does); false when nothing was written. Throws on a
    // malformed merged map and writes nothing.
    virtual Task<bool> applyMerged(QString bandId, MergedWrite write) = 0;
    // All writes in one transaction, in order; the ids whose compare failed. Any error
    // rolls the whole batch back and reaches the caller.
    virtual Task<QSet<QString>> applyMergedBatch(QString bandId, std::vector<MergedWrite> writes) = 0;

    // Each push's fields become its row's base while the row still holds the base the push was
    // made on; a row stays pending only if it changed since it was pushed. All in one
    // transaction; a missing row, or one whose base moved on, is left alone.
    virtual Task<> confirmPushed(std::vector<PushedFields> pushes) = 0;
    // Removes the row for good after a purge in the cloud.
    virtual Task<> purge(QString id) = 0;

    // The number of the band's rows still to push.
    virtual WatchedPtr<qint64> watchDirtyCount(QString bandId) = 0;
};

using SongSyncStore = EntitySyncStore<SongSyncState>;
using SetlistSyncStore = EntitySyncStore<SetlistSyncState>;
