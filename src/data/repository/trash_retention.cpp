/*
 * Remembers for a year which ids a band purged, as a JSON object in one settings value per band.
 * Recording goes through a change function run inside the store's modify, which also drops expired
 * receipts, so pruning is just a recording without ids. Reading filters by a time the caller gives
 * and writes nothing.
 */
#include "data/repository/trash_retention.h"

#include "common/clock.h"
#include "common/json.h"
#include "records/json_fields.h"

#include <QTimeZone>

namespace {
// 31,536,000,000 ms; the LL suffix makes the product 64-bit, as it would overflow a 32-bit int.
constexpr qint64 kCloudTrashDaysMillis = 365LL * 24 * 60 * 60 * 1000;
}

QString purgeReceiptsKey(const QString &bandId)
{
    return QStringLiteral("sync.purged.") + bandId;
}

QDateTime cloudTrashHorizon(const Clock &clock)
{
    return QDateTime::fromMSecsSinceEpoch(clock.nowUtcMillis() - kCloudTrashDaysMillis, QTimeZone::utc());
}

std::vector<PurgeReceipt> purgeReceiptsFrom(const std::optional<QString> &stored)
{
    std::vector<PurgeReceipt> receipts;
    if (!stored || stored->isEmpty())
        return receipts;
    const Json json = Json::parse(toStdString(*stored), nullptr, false);
    if (!json.is_object())
        return receipts;
    for (const auto &[id, value] : json.items()) {
        if (std::optional<qint64> millis = jsonTruncatedNumber(value))
            receipts.push_back({fromStdString(id), *millis});
    }
    return receipts;
}

SettingsRepository::ValueChange recordingPurgeReceipts(QStringList ids, qint64 nowMillis)
{
    const qint64 horizonMillis = nowMillis - kCloudTrashDaysMillis;
    // Everything is captured by value, so the change still works after this call has returned,
    // with the horizon fixed at its creation.
    return [ids, horizonMillis, nowMillis](const std::optional<QString> &stored) -> std::optional<QString> {
        const std::vector<PurgeReceipt> receipts = purgeReceiptsFrom(stored);
        Json kept = Json::object();
        for (const PurgeReceipt &receipt : receipts) {
            // A receipt exactly at the horizon stays: with now at 31,536,005,000 the horizon is
            // 5,000, so 5,000 is kept and 4,999 dropped.
            if (receipt.purgedAtMillis >= horizonMillis)
                kept[toStdString(receipt.id)] = receipt.purgedAtMillis;
        }
        // Equal sizes mean nothing expired. Members that aren't numbers never reached receipts, so
        // they don't force a write and vanish at the next one.
        if (ids.isEmpty() && kept.size() == receipts.size())
            return std::nullopt;
        // Runs after the copy, so an id purged again gets the new time.
        for (const QString &id : ids)
            kept[toStdString(id)] = nowMillis;
        return compactJson(kept);
    };
}

Task<QSet<QString>> readPurgeReceipts(SettingsRepository &settings, QString bandId, QDateTime since)
{
    const qint64 sinceMillis = since.toMSecsSinceEpoch();
    QSet<QString> ids;
    QString key = purgeReceiptsKey(bandId);
    const std::optional<QString> stored = co_await settings.get(std::move(key));
    for (const PurgeReceipt &receipt : purgeReceiptsFrom(stored)) {
        if (receipt.purgedAtMillis >= sinceMillis)
            ids.insert(receipt.id);
    }
    co_return ids;
}

Task<> recordPurgeReceipts(SettingsRepository &settings, const Clock &clock, QString bandId, QStringList ids)
{
    const qint64 now = clock.nowUtcMillis();
    // Named, not temporary: g++ 12 destroys temporaries of a co_await expression twice.
    SettingsRepository::ValueChange recording = recordingPurgeReceipts(std::move(ids), now);
    QString key = purgeReceiptsKey(bandId);
    co_await settings.modify(std::move(key), std::move(recording));
}

Task<> prunePurgeReceipts(SettingsRepository &settings, const Clock &clock, QString bandId)
{
    QStringList none;
    co_await recordPurgeReceipts(settings, clock, std::move(bandId), std::move(none));
}

Task<std::optional<QDateTime>> cloudTrashMigrationCutoff(SettingsRepository &settings)
{
    QString key = QStringLiteral("sync.cloud_trash_cutoff");
    const std::optional<qint64> millis = co_await settings.getInt(std::move(key));
    if (!millis || *millis <= 0)
        co_return std::nullopt;
    co_return QDateTime::fromMSecsSinceEpoch(*millis, QTimeZone::utc());
}
