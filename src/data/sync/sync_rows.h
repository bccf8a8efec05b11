#pragma once

#include "common/json.h"
#include "data/db/db_session.h"
#include "data/repository/entity_sync_store.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The sync stores' operations on the database worker, over one synced table (a table of
// sync_tables.h). An owner, where one is taken, narrows the rows to those whose member_id
// is that uid (notes while someone is signed in).
template<typename Table>
struct SyncRows {
    using State = typename Table::State;

    // Oldest updated_at first; rows named in `except`, and those past the limit, are skipped
    // before they are decoded. Throws DecodeError on a malformed base, tags or entries column.
    static DirtyRows<State> dirtyRows(DbSession &session, const QString &bandId, const std::optional<QString> &owner,
                                      const QSet<QString> &except, qsizetype limit);
    static std::optional<State> stateOf(DbSession &session, const QString &id);
    // The rows that exist, in the order of the ids.
    static std::vector<State> statesOf(DbSession &session, const QStringList &ids);
    static qint64 dirtyCount(DbSession &session, const QString &bandId, const std::optional<QString> &owner);
    static QStringList syncedIds(DbSession &session, const QString &bandId, const std::optional<QString> &owner);

    // The compare-and-set of one merged document, as a transaction of its own (a savepoint
    // inside the caller's): false, writing nothing, unless the row's fields equal the
    // expected ones and the row (if any) belongs to the band.
    static bool applyMerged(DbSession &session, const QString &bandId, const MergedWrite &write, qint64 nowSeconds);
    // Every write in one transaction; the ids whose compare failed.
    static QSet<QString> applyMergedBatch(DbSession &session, const QString &bandId, const std::vector<MergedWrite> &writes,
                                          qint64 nowSeconds);

    // Touches only the sync columns; an id without a row is left alone. One transaction.
    static void confirmPushed(DbSession &session, const std::vector<PushedFields> &pushes, qint64 nowSeconds);
};
