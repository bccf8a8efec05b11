/*
 * Reads and writes the sync bookkeeping kept on song, setlist and note rows: a pending flag, a
 * sync time and the field map last agreed on, called the base. Table supplies the column list and
 * the conversions between row, entity and JSON field map. Pending rows are read out with their
 * base; a merge result is written back only if the row still holds the fields the merge started
 * from; a confirmed push renews the base. Comparisons and writes share a transaction.
 */
#include "db/sync/sync_rows.h"

#include "common/errors.h"
#include "db/records/decode_error.h"
#include "db/repositories/row_values.h"
#include "db/sync/sync_tables.h"
#include "db/records/sync_field_maps.h"

#include <cmath>

namespace {

// The stored sync base: none for an empty column, else a JSON object.
std::optional<Json> baseColumn(const SqlRow &row, int index)
{
    if (row.isNull(index) || row.text(index).isEmpty())
        return std::nullopt;
    Json base;
    try {
        base = parseJson(row.text(index));
    } catch (const Json::parse_error &) {
        throw DecodeError(QStringLiteral("A stored sync base is not JSON"));
    }
    if (!base.is_object())
        throw DecodeError(QStringLiteral("A stored sync base is not a JSON object"));
    return base;
}

// JSON text cannot hold NaN or infinity (they would be written as null) nor malformed text.
void requireStorable(const Json &value)
{
    // Checked ahead of writing because the JSON writer would turn such a number into null without
    // an error. Objects and arrays are searched to any depth.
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
    // Absent equals only absent. An expected value of none therefore means that the row must not
    // exist yet.
    if (!current || !expected)
        return !current && !expected;
    return jsonDeepEqual(*current, *expected);
}

// " AND member_id = ?" with its value when an owner is given.
QString ownerCondition(const std::optional<QString> &owner, SqlArgs &args)
{
    if (!owner)
        return QString();
    // The value is appended at the moment its placeholder is, so the order of arguments follows
    // the order of question marks: band first, then owner.
    args.push_back(*owner);
    return QStringLiteral(" AND member_id = ?");
}

// The row's record, its field map, and the sync columns read after the record columns.
template<typename Table>
typename Table::State stateFromRow(const SqlRow &row)
{
    // Counted from the end, so the record may have any number of columns, but the SELECT must
    // finish with pending_sync and sync_base_json. With 12 columns, the flag is at 10 and the base
    // at 11.
    const int sync = row.columnCount() - 2;
    auto entity = Table::fromRow(row);
    // The field map has to be taken before the entity is moved from in the next statement.
    Json fields = Table::toFields(entity);
    return Table::state(std::move(entity), std::move(fields), baseColumn(row, sync + 1), booleanColumn(row, sync));
}

// Inserts the row, or on a conflict of the id rewrites every record column and the sync columns.
template<typename Table>
QString upsertSql()
{
    // Relies on the column list being separated by exactly a comma and one space.
    QStringList columns = Table::columns().split(QStringLiteral(", "));
    columns << QStringLiteral("pending_sync") << QStringLiteral("synced_at") << QStringLiteral("sync_base_json");
    QStringList updates;
    for (const QString &column : columns)
        updates << QStringLiteral("%1 = excluded.%1").arg(column);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT(id) DO UPDATE SET %4")
        .arg(Table::name(), columns.join(QStringLiteral(", ")), placeholders(columns.size()), updates.join(QStringLiteral(", ")));
}

} // namespace

template<typename Table>
std::vector<typename Table::State> SyncRows<Table>::dirtyRows(DbSession &session, const QString &bandId,
                                                              const std::optional<QString> &owner)
{
    SqlArgs args{bandId};
    const QString condition = ownerCondition(owner, args);
    const QString sql = QStringLiteral("SELECT %1, pending_sync, sync_base_json FROM %2 WHERE band_id = ? AND pending_sync = 1%3 "
                                       "ORDER BY updated_at")
                            .arg(Table::columns(), Table::name(), condition);
    return session.select(sql, args, stateFromRow<Table>);
}

template<typename Table>
std::optional<typename Table::State> SyncRows<Table>::stateOf(DbSession &session, const QString &id)
{
    // Stays empty when no row has the id, which sets a missing row apart from one without a base.
    std::optional<State> state;
    session.query(QStringLiteral("SELECT %1, pending_sync, sync_base_json FROM %2 WHERE id = ?").arg(Table::columns(), Table::name()),
                  {id}, [&](const SqlRow &row) { state.emplace(stateFromRow<Table>(row)); });
    return state;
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

// Returns false, with nothing written, when the row changed since the merge read it. If the merge
// expected title A and the row now says B, the newer edit stays and the caller has to merge again.
template<typename Table>
bool SyncRows<Table>::applyMerged(DbSession &session, const QString &bandId, const MergedWrite &write, qint64 nowSeconds)
{
    static const QString upsert = upsertSql<Table>();
    return session.transaction([&] {
        std::optional<Json> current;
        // Starts as true so that an id with no row counts as free to insert.
        bool ownBand = true;
        session.query(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(Table::columns(), Table::name()), {write.id()},
                      [&](const SqlRow &row) {
                          const auto entity = Table::fromRow(row);
                          current = Table::toFields(entity);
                          ownBand = entity.bandId() == bandId;
                      });
        // A row of another band is never taken over, whatever its fields.
        if (!ownBand || !sameFields(current, write.expected()))
            return false;
        SqlArgs values = Table::values(Table::fromFields(write.id(), bandId, write.merged()));
        // These three must follow the order in which upsertSql appends its columns: pending_sync,
        // synced_at, sync_base_json.
        values.insert(values.end(), {write.pending(), nowSeconds, storedJson(write.base())});
        session.write({Table::name()}, upsert, values);
        return true;
    });
}

template<typename Table>
QSet<QString> SyncRows<Table>::applyMergedBatch(DbSession &session, const QString &bandId, const std::vector<MergedWrite> &writes,
                                                qint64 nowSeconds)
{
    return session.transaction([&] {
        QSet<QString> failed;
        for (const MergedWrite &write : writes) {
            // A refused write is noted by id and the loop goes on, so one stale row doesn't hold
            // back the others. An exception, by contrast, leaves the whole batch.
            if (!applyMerged(session, bandId, write, nowSeconds))
                failed.insert(write.id());
        }
        return failed;
    });
}

template<typename Table>
void SyncRows<Table>::confirmPushed(DbSession &session, const QString &id, const Json &pushedFields, qint64 nowSeconds)
{
    // Encoded before the transaction opens, so a map that can't be stored throws before the row is
    // touched.
    const QString base = storedJson(pushedFields);
    session.transaction([&] {
        // Three outcomes: empty means the row is gone and nothing is written, true means it was
        // edited after the push, false means it matches what was pushed.
        std::optional<bool> stillPending;
        session.query(QStringLiteral("SELECT %1, pending_sync FROM %2 WHERE id = ?").arg(Table::columns(), Table::name()), {id},
                      [&](const SqlRow &row) {
                          const bool pending = booleanColumn(row, row.columnCount() - 1);
                          stillPending = pending && !jsonDeepEqual(Table::toFields(Table::fromRow(row)), pushedFields);
                      });
        if (!stillPending)
            return;
        // The base moves to the pushed fields even when the row stays pending. If A was pushed and
        // the row now reads B, the base becomes A and the flag stays 1, so B is still found by
        // dirtyRows.
        session.write({Table::name()},
                      QStringLiteral("UPDATE %1 SET pending_sync = ?, synced_at = ?, sync_base_json = ? WHERE id = ?").arg(Table::name()),
                      {*stillPending, nowSeconds, base, id});
    });
}

// The member templates are defined in this source file, so another table type needs its own line
// here before other sources can link against it.
template struct SyncRows<SongSyncTable>;
template struct SyncRows<SetlistSyncTable>;
template struct SyncRows<NoteSyncTable>;
