#include "data/sync/sync_rows.h"

#include "common/errors.h"
#include "data/sqlite/row_values.h"
#include "data/sync/sync_tables.h"
#include "records/json_codec.h"
#include "records/sync_field_maps.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// JSON text cannot hold NaN or infinity (they would be written as null) nor malformed text.
void requireStorable(const Json &value)
{
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw ArgumentError(QStringLiteral("A field map holds a number that JSON cannot express"));
    if (value.is_structured()) {
        for (const Json &element : value)
            requireStorable(element);
    }
}

QString storedJson(const Json &value)
{
    requireStorable(value);
    try {
        return compactJson(value);
    } catch (const Json::type_error &) {
        throw ArgumentError(QStringLiteral("A field map holds text that JSON cannot express"));
    }
}

bool sameFields(const std::optional<Json> &current, const std::optional<Json> &expected)
{
    if (!current || !expected)
        return !current && !expected;
    return jsonDeepEqual(*current, *expected);
}

// " AND member_id = ?" with its value when an owner is given.
QString ownerCondition(const std::optional<QString> &owner, SqlArgs &args)
{
    if (!owner)
        return QString();
    args.push_back(*owner);
    return QStringLiteral(" AND member_id = ?");
}

// The row's record, its field map and its sync columns.
template<typename Table>
typename Table::State stateFrom(const typename Table::Row::Fields &row)
{
    auto entity = Table::fromRow(row);
    Json fields = Table::toFields(entity);
    return Table::state(std::move(entity), std::move(fields), JsonCodec::decodeSyncBaseUtf8(row.template optionalUtf8<"syncBaseJson">()),
                        row.template boolean<"pendingSync">());
}

// Every row of a query over the table's record columns, read with one reader.
template<typename Table, typename Read>
auto readRows(DbSession &session, const QString &sql, const SqlArgs &args, Read read)
{
    RowReader reader = Table::Row::reader();
    return session.select(sql, args, [&](const SqlRow &row) { return read(typename Table::Row::Fields(reader, row)); });
}

// Inserts the row, or on a conflict of the id rewrites every record column and the sync columns.
template<typename Table>
QString upsertSql()
{
    QStringList columns = Table::columns().split(QStringLiteral(", "));
    columns << QStringLiteral("pending_sync") << QStringLiteral("synced_at") << QStringLiteral("sync_base_json");
    QStringList updates;
    for (const QString &column : columns)
        updates << QStringLiteral("%1 = excluded.%1").arg(column);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT(id) DO UPDATE SET %4")
        .arg(Table::name(), columns.join(QStringLiteral(", ")), placeholders(columns.size()), updates.join(QStringLiteral(", ")));
}

// The row with that id, its record and its sync columns.
template<typename Table>
const QString &stateSql()
{
    static const QString sql = QStringLiteral("SELECT %1, pending_sync, sync_base_json FROM %2 WHERE id = ?").arg(Table::columns(), Table::name());
    return sql;
}

// Rewrites the sync columns of the row with that id.
template<typename Table>
const QString &syncColumnsSql()
{
    static const QString sql =
        QStringLiteral("UPDATE %1 SET pending_sync = ?, synced_at = ?, sync_base_json = ? WHERE id = ?").arg(Table::name());
    return sql;
}

// The compare-and-set of one merged document, inside the caller's transaction.
template<typename Table>
bool writeMerged(DbSession &session, const QString &bandId, const MergedWrite &write, qint64 nowSeconds)
{
    static const QString upsert = upsertSql<Table>();
    static const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(Table::columns(), Table::name());
    const auto rows = readRows<Table>(session, select, {write.id()}, Table::fromRow);
    const std::optional<Json> current = rows.empty() ? std::nullopt : std::optional<Json>(Table::toFields(rows.front()));
    // A row of another band is never taken over, whatever its fields.
    if ((!rows.empty() && rows.front().bandId() != bandId) || !sameFields(current, write.expected()))
        return false;
    SqlArgs values = Table::values(Table::fromFields(write.id(), bandId, write.merged()));
    // A merge that leaves the record as it is (this device's own push come back) moves only the
    // sync columns: the record, chart included, is not written again.
    if (!rows.empty() && values == Table::values(rows.front())) {
        session.write({Table::name()}, syncColumnsSql<Table>(), {write.pending(), nowSeconds, storedJson(write.base()), write.id()});
        return true;
    }
    values.insert(values.end(), {write.pending(), nowSeconds, storedJson(write.base())});
    session.write({Table::name()}, upsert, values);
    return true;
}

} // namespace

template<typename Table>
DirtyRows<typename Table::State> SyncRows<Table>::dirtyRows(DbSession &session, const QString &bandId,
                                                            const std::optional<QString> &owner, const QSet<QString> &except,
                                                            qsizetype limit)
{
    SqlArgs args{bandId};
    const QString condition = ownerCondition(owner, args);
    // The order first, from small columns; sorted here: SQLite's sorter would copy every chart
    // into a temporary file and back.
    struct Pending {
        qint64 updatedAt;
        qint64 rowid;
        QString id;
    };
    std::vector<Pending> order;
    session.query(QStringLiteral("SELECT updated_at, rowid, id FROM %1 WHERE band_id = ? AND pending_sync = 1%2").arg(Table::name(), condition),
                  args, [&](const SqlRow &row) { order.push_back({row.integer(0), row.integer(1), row.text(2)}); });
    // Rows changed at the same time go in the order they were stored, whichever way the query read them.
    std::sort(order.begin(), order.end(),
              [](const Pending &a, const Pending &b) { return a.updatedAt != b.updatedAt ? a.updatedAt < b.updatedAt : a.rowid < b.rowid; });
    DirtyRows<State> result;
    result.pendingIds.reserve(qsizetype(order.size()));
    QHash<qint64, std::size_t> places;
    Json rowids = Json::array();
    for (Pending &pending : order) {
        if (qsizetype(places.size()) < limit && !except.contains(pending.id)) {
            places.insert(pending.rowid, places.size());
            rowids.push_back(pending.rowid);
        }
        result.pendingIds.push_back(std::move(pending.id));
    }
    if (places.isEmpty())
        return result;
    // Then the rows taken alone are read, in one statement, and decoded; no other row's chart is
    // even copied out of the table.
    static const QString rowsSql = QStringLiteral("SELECT rowid, %1, pending_sync, sync_base_json FROM %2 WHERE rowid IN "
                                                  "(SELECT value FROM json_each(?))")
                                       .arg(Table::columns(), Table::name());
    std::vector<std::optional<State>> taken(places.size());
    RowReader reader = Table::Row::reader();
    session.query(rowsSql, {compactJson(rowids)}, [&](const SqlRow &row) {
        taken[places.value(row.integer(0))] = stateFrom<Table>(typename Table::Row::Fields(reader, row));
    });
    result.rows.reserve(taken.size());
    for (std::optional<State> &state : taken) {
        if (state)
            result.rows.push_back(std::move(*state));
    }
    return result;
}

template<typename Table>
std::optional<typename Table::State> SyncRows<Table>::stateOf(DbSession &session, const QString &id)
{
    std::vector<State> states = readRows<Table>(session, stateSql<Table>(), {id}, stateFrom<Table>);
    return states.empty() ? std::nullopt : std::optional<State>(std::move(states.front()));
}

template<typename Table>
std::vector<typename Table::State> SyncRows<Table>::statesOf(DbSession &session, const QStringList &ids)
{
    // One reader for every id: each finds its columns once.
    RowReader reader = Table::Row::reader();
    std::vector<State> states;
    states.reserve(std::size_t(ids.size()));
    for (const QString &id : ids) {
        session.query(stateSql<Table>(), {id},
                      [&](const SqlRow &row) { states.push_back(stateFrom<Table>(typename Table::Row::Fields(reader, row))); });
    }
    return states;
}

template<typename Table>
qint64 SyncRows<Table>::dirtyCount(DbSession &session, const QString &bandId, const std::optional<QString> &owner)
{
    SqlArgs args{bandId};
    const QString condition = ownerCondition(owner, args);
    const std::optional<SqlValue> count = session.queryValue(
        QStringLiteral("SELECT COUNT(id) FROM %1 WHERE band_id = ? AND pending_sync = 1%2").arg(Table::name(), condition), args);
    return count ? std::get<qint64>(count->variant()) : 0;
}

template<typename Table>
QStringList SyncRows<Table>::syncedIds(DbSession &session, const QString &bandId, const std::optional<QString> &owner)
{
    SqlArgs args{bandId};
    const QString condition = ownerCondition(owner, args);
    QStringList ids;
    session.query(QStringLiteral("SELECT id FROM %1 WHERE band_id = ? AND sync_base_json IS NOT NULL%2").arg(Table::name(), condition), args,
                  [&](const SqlRow &row) { ids << row.text(0); });
    return ids;
}

template<typename Table>
bool SyncRows<Table>::applyMerged(DbSession &session, const QString &bandId, const MergedWrite &write, qint64 nowSeconds)
{
    return session.transaction([&] { return writeMerged<Table>(session, bandId, write, nowSeconds); });
}

template<typename Table>
QSet<QString> SyncRows<Table>::applyMergedBatch(DbSession &session, const QString &bandId, const std::vector<MergedWrite> &writes,
                                                qint64 nowSeconds)
{
    // Any error rolls the whole batch back, so the writes need no savepoint each.
    return session.transaction([&] {
        QSet<QString> failed;
        for (const MergedWrite &write : writes) {
            if (!writeMerged<Table>(session, bandId, write, nowSeconds))
                failed.insert(write.id());
        }
        return failed;
    });
}

template<typename Table>
void SyncRows<Table>::confirmPushed(DbSession &session, const std::vector<PushedFields> &pushes, qint64 nowSeconds)
{
    // What a confirmation writes: nothing for a row that already agrees with the push, nor for one
    // whose base moved on since the push read the document (a document the listen brought, written
    // over the push after it landed; the push as base would bring back what that write replaced).
    struct Confirmation {
        bool write = false;
        bool stillPending = false;
    };
    session.transaction([&] {
        for (const PushedFields &push : pushes) {
            const std::vector<Confirmation> confirmations =
                readRows<Table>(session, stateSql<Table>(), {push.id}, [&](const typename Table::Row::Fields &row) {
                    const std::optional<Json> base = JsonCodec::decodeSyncBaseUtf8(row.template optionalUtf8<"syncBaseJson">());
                    if (!sameFields(base, push.base))
                        return Confirmation{};
                    if (!row.template boolean<"pendingSync">())
                        return Confirmation{.write = !sameFields(base, push.fields), .stillPending = false};
                    return Confirmation{.write = true, .stillPending = !jsonDeepEqual(Table::toFields(Table::fromRow(row)), push.fields)};
                });
            if (confirmations.empty() || !confirmations.front().write)
                continue;
            session.write({Table::name()}, syncColumnsSql<Table>(),
                          {confirmations.front().stillPending, nowSeconds, storedJson(push.fields), push.id});
        }
    });
}

template struct SyncRows<SongSyncTable>;
template struct SyncRows<SetlistSyncTable>;
template struct SyncRows<NoteSyncTable>;
