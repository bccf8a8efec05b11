#include "data/trash/trash_retention_purge.h"

#include "common/clock.h"
#include "data/db/app_database.h"
#include "data/repositories/song_purge.h"
#include "data/repositories/sqlite_setlist_repository.h"
#include "data/repository/band_repository.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/repositories.h"
#include "data/repository/trash_retention.h"

namespace {

QStringList expiredIds(DbSession &session, const QString &table, const QString &bandId, qint64 cutoff, bool keepPending)
{
    QStringList ids;
    session.query(QStringLiteral("SELECT id FROM %1 WHERE band_id = ? AND deleted = 1 AND updated_at < ?%2 ORDER BY updated_at, id")
                      .arg(table, keepPending ? QStringLiteral(" AND pending_sync = 0") : QString()),
                  {bandId, cutoff}, [&](const SqlRow &row) { ids << row.text(0); });
    return ids;
}

Task<bool> keepsCloudTrash(BandRepository &bands, QString bandId)
{
    const std::optional<Band> band = co_await bands.getById(bandId);
    co_return !band || isServerBacked(*band);
}

Task<> purgeExpired(AppDatabase &database, const Clock &clock, QString bandId, std::chrono::seconds retention, bool keepPending,
                    std::optional<QString> ownerUid)
{
    const qint64 nowMillis = clock.nowUtcMillis();
    const qint64 cutoff = clock.nowUtcSeconds() - retention.count();
    auto purge = [bandId, cutoff, keepPending, ownerUid, nowMillis](DbSession &session) {
        const QStringList songs = expiredIds(session, QStringLiteral("songs"), bandId, cutoff, keepPending);
        if (!songs.isEmpty())
            purgeSongsIn(session, songs, ownerUid, nowMillis);
        for (const QString &id : expiredIds(session, QStringLiteral("setlists"), bandId, cutoff, keepPending))
            SqliteSetlistRepository::purgeIn(session, id, nowMillis);
    };
    co_await database.transaction(std::move(purge));
}

} // namespace

Task<bool> bandKeepsCloudTrash(Repositories &repositories, QString bandId)
{
    return keepsCloudTrash(repositories.bands(), std::move(bandId));
}

Task<int> effectiveTrashRetentionDays(Repositories &repositories, QString bandId)
{
    co_return (co_await bandKeepsCloudTrash(repositories, bandId)) ? 365 : 90;
}

Task<> purgeExpiredTrash(QString bandId, Repositories &repositories, const Clock &clock, std::chrono::seconds retention,
                         bool keepPending, std::optional<QString> ownerUid)
{
    return purgeExpired(repositories.database(), clock, std::move(bandId), retention, keepPending, std::move(ownerUid));
}

Task<> purgeExpiredTrashOnStartup(QString bandId, Repositories &repositories, const Clock &clock,
                                  std::optional<QString> ownerUid)
{
    const bool keeps = co_await bandKeepsCloudTrash(repositories, bandId);
    co_await purgeExpiredTrash(bandId, repositories, clock, keeps ? cloudTrashRetention : localTrashRetention, keeps, ownerUid);
    co_await prunePurgeReceipts(repositories.settings(), clock, bandId);
}
