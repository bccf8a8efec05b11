/*
 * Finds rows deleted together with their band and brings them back. For each deleted band, three
 * tables are searched for deleted rows that carry the band's own updated_at and updated_by; the
 * sync base of each row then decides whether it stays deleted, returns with its earlier stamp, or
 * only loses the flag. The sync columns must exist already, so the upgrade adds them before it
 * calls this. Repaired rows no longer match, so a second run passes over them.
 */
#include "data/db/leave_cascade_repair.h"

#include "common/json.h"
#include "data/db/db_session.h"
#include "data/db/sql_identifier.h"
#include "records/json_fields.h"

#include <optional>
#include <vector>

namespace {

struct DeletedBand {
    QString id;
    qint64 updatedAt;
    QString updatedBy;
};

struct Candidate {
    QString id;
    std::optional<QString> syncBase;
};

struct RestorableStamp {
    qint64 seconds;
    QString author;
};

// The caller puts this in parentheses, because the OR in the notes form would otherwise escape the
// other conditions. A note whose member_id differs from the band's deleter qualifies even with
// nothing pending.
QString cascadeFlagClause(const QString &table)
{
    return table == QLatin1String("notes") ? QStringLiteral("pending_sync = 1 OR member_id <> updated_by")
                                           : QStringLiteral("pending_sync = 1");
}

// Text that is not valid JSON, or JSON that is no object, is no base.
std::optional<Json> decodeBase(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // With exceptions turned off, bad JSON gives a discarded value instead of ending the whole
    // upgrade.
    Json parsed = Json::parse(toStdString(*text), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

std::optional<RestorableStamp> restorableStamp(const Json &base)
{
    const auto updatedAt = base.find("updatedAt");
    const auto updatedBy = base.find("updatedBy");
    if (updatedAt == base.end() || updatedBy == base.end() || !updatedAt->is_number() || !updatedBy->is_string())
        return std::nullopt;
    const auto millis = jsonTruncatedNumber(*updatedAt);
    if (!millis)
        return std::nullopt;
    // The base holds milliseconds and the row seconds: 1700000000999 becomes 1700000000.
    return RestorableStamp{*millis / 1000, fromStdString(updatedBy->get<std::string>())};
}

void repairTable(DbSession &session, const QString &table, const DeletedBand &band)
{
    requireSqlIdentifier(table);
    const auto candidates = session.select(
        QStringLiteral("SELECT id, sync_base_json FROM ") + table + QStringLiteral(" WHERE band_id = ? AND deleted = 1 AND (")
            + cascadeFlagClause(table) + QStringLiteral(") AND updated_at = ? AND updated_by = ?"),
        {band.id, band.updatedAt, band.updatedBy}, [](const SqlRow &row) {
            return Candidate{row.text(0), row.isNull(1) ? std::nullopt : std::optional(row.text(1))};
        });
    for (const Candidate &candidate : candidates) {
        const std::optional<Json> base = decodeBase(candidate.syncBase);
        if (base) {
            const auto deleted = base->find("deleted");
            // The base already has the row deleted, so the tombstone was agreed and stays.
            if (deleted != base->end() && deleted->is_boolean() && deleted->get<bool>())
                continue;
        }
        const std::optional<RestorableStamp> stamp = base ? restorableStamp(*base) : std::nullopt;
        if (stamp) {
            session.write({table},
                          QStringLiteral("UPDATE ") + table
                              + QStringLiteral(" SET deleted = 0, updated_at = ?, updated_by = ?, pending_sync = 0 WHERE id = ?"),
                          {stamp->seconds, stamp->author, candidate.id});
        } else {
            // Without a usable stamp the row keeps its present updated_at, updated_by and
            // pending_sync.
            session.write({table}, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET deleted = 0 WHERE id = ?"), {candidate.id});
        }
    }
}

} // namespace

void repairLeaveCascadeTombstones(DbSession &session)
{
    const auto bands = session.select(QStringLiteral("SELECT id, updated_at, updated_by FROM bands WHERE deleted = 1"), {},
                                      [](const SqlRow &row) { return DeletedBand{row.text(0), row.integer(1), row.text(2)}; });
    for (const DeletedBand &band : bands) {
        for (const QString &table : {QStringLiteral("songs"), QStringLiteral("setlists"), QStringLiteral("notes")})
            repairTable(session, table, band);
    }
}
