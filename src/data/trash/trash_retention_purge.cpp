/*
 * Removes trash that has outstayed its retention, by time measured on this device. purgeExpired()
 * does it in one transaction: it advances the stored clock, loads the band's sightings, lets
 * expiredIds() pick songs and then setlists, purges them and stores the updated sightings. The
 * start-up entry point first asks whether the band keeps a cloud trash, which decides both the
 * retention and whether pending rows are spared, and prunes the receipts last.
 */
#include "data/trash/trash_retention_purge.h"

#include "common/clock.h"
#include "data/db/app_database.h"
#include "data/repository/band_repository.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/repositories.h"
#include "data/repository/trash_retention.h"
#include "data/sqlite/song_purge.h"
#include "data/sqlite/sqlite_setlist_repository.h"
#include "data/sqlite/sqlite_settings_repository.h"
#include "data/trash/trash_clock.h"

namespace {

// The key names no band: one clock serves them all, so a purge measures from the last purge of
// whichever band ran before it.
const QString kTrashClockKey = QStringLiteral("trash.clock");

// Stamps the table's trashed rows of the band that this device sees in the trash for the first
// time, forgets the rows no longer there, and gives the ids whose measured time in the trash
// passed the retention (none at a start whose clock does not agree).
QStringList expiredIds(DbSession &session, const QString &table, const QString &bandId, const TrashClockStart &start,
                       qint64 retentionMillis, bool keepPending, const TrashSightings &sightings, QHash<QString, qint64> &seen)
{
    QHash<QString, qint64> stillTrashed;
    QStringList ids;
    session.query(QStringLiteral("SELECT id, updated_at, pending_sync FROM %1 WHERE band_id = ? AND deleted = 1 ORDER BY updated_at, id").arg(table),
                  {bandId}, [&](const SqlRow &row) {
                      const QString id = row.text(0);
                      // A row seen before keeps its first date, even if updated_at has changed
                      // since. The column holds seconds, hence the factor 1000.
                      const qint64 since = seen.contains(id) ? seen.value(id)
                                                             : firstSightingMillis(start, sightings, row.integer(1) * 1000);
                      stillTrashed.insert(id, since);
                      // The comparison is strict, so a row exactly at the retention stays. A row
                      // spared as pending remains in stillTrashed, so its time goes on counting
                      // and it can go in a later run.
                      if (start.clockAgrees && start.reading.measuredMillis - since > retentionMillis && !(keepPending && row.integer(2) != 0))
                          ids << id;
                  });
    for (const QString &id : std::as_const(ids))
        stillTrashed.remove(id);
    // Restored rows were not returned by the query and so drop out here; if trashed again, they
    // are dated afresh.
    seen = std::move(stillTrashed);
    return ids;
}

Task<bool> keepsCloudTrash(BandRepository &bands, QString bandId)
{
    // With no band row the answer is true, which leads to the longer retention.
    const std::optional<Band> band = co_await bands.getById(bandId);
    co_return !band || isServerBacked(*band);
}

Task<> purgeExpired(AppDatabase &database, const Clock &clock, BootTimeSource bootTime, QString bandId, std::chrono::seconds retention,
                    bool keepPending, std::optional<QString> ownerUid)
{
    // Wall time and boot time are read together, before waiting for the database, so that they
    // describe the same moment. Without a boot time source, the clock falls back on wall time.
    const qint64 nowMillis = clock.nowUtcMillis();
    const std::optional<BootTime> boot = bootTime ? bootTime() : std::nullopt;
    const qint64 retentionMillis = qint64(retention.count()) * 1000;
    auto purge = [bandId, retentionMillis, keepPending, ownerUid, nowMillis, boot](DbSession &session) {
        const TrashClockStart start =
            startTrashClock(decodeTrashClock(SqliteSettingsRepository::getIn(session, kTrashClockKey)), nowMillis, boot);
        SqliteSettingsRepository::setIn(session, kTrashClockKey, encodeTrashClock(start.reading));
        const QString seenKey = trashSightingsKey(bandId);
        const TrashSightings before = decodeTrashSightings(SqliteSettingsRepository::getIn(session, seenKey));
        // The new look time goes only into the copy. expiredIds() still needs the previous one
        // from `before`, since a look time of now would give each newly seen row an age of 0.
        TrashSightings after{start.reading.measuredMillis, before.songs, before.setlists};
        const QStringList songs =
            expiredIds(session, QStringLiteral("songs"), bandId, start, retentionMillis, keepPending, before, after.songs);
        if (!songs.isEmpty())
            purgeSongsIn(session, songs, ownerUid, nowMillis);
        for (const QString &id :
             expiredIds(session, QStringLiteral("setlists"), bandId, start, retentionMillis, keepPending, before, after.setlists))
            SqliteSetlistRepository::purgeIn(session, id, nowMillis);
        SqliteSettingsRepository::setIn(session, seenKey, encodeTrashSightings(after));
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
    // These are the day counts of cloudTrashRetention and localTrashRetention and have to change
    // along with them.
    co_return (co_await bandKeepsCloudTrash(repositories, bandId)) ? 365 : 90;
}

Task<> purgeExpiredTrash(QString bandId, Repositories &repositories, const Clock &clock, BootTimeSource bootTime,
                         std::chrono::seconds retention, bool keepPending, std::optional<QString> ownerUid)
{
    // Not a coroutine itself: it hands on the task of purgeExpired(), so the database and the
    // clock have to outlive that task.
    return purgeExpired(repositories.database(), clock, std::move(bootTime), std::move(bandId), retention, keepPending,
                        std::move(ownerUid));
}

Task<> purgeExpiredTrashOnStartup(QString bandId, Repositories &repositories, const Clock &clock, BootTimeSource bootTime,
                                  std::optional<QString> ownerUid)
{
    const bool keeps = co_await bandKeepsCloudTrash(repositories, bandId);
    // The same flag sets keepPending: a band with a cloud trash keeps rows still waiting to be
    // pushed, while a local band has them purged like the rest.
    co_await purgeExpiredTrash(bandId, repositories, clock, std::move(bootTime), keeps ? cloudTrashRetention : localTrashRetention,
                               keeps, ownerUid);
    co_await prunePurgeReceipts(repositories.settings(), clock, bandId);
}
