/*
 * Stores setlists in the local database and follows them from creation through the trash to final
 * removal. Ids, times and field checks are settled before a unit goes to the database, so the
 * record handed back is the one that was written. Inserts, edits, soft deletes and restores mark
 * the row with pending_sync, whereas a purge removes the row and leaves a receipt in the settings
 * table. The static functions work on a given session, so they can also take part in a caller's
 * transaction.
 */
#include "data/sqlite/sqlite_setlist_repository.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/uuid.h"
#include "data/repository/input_limits.h"
#include "data/repository/trash_retention.h"
#include "data/sqlite/row_values.h"
#include "data/sqlite/setlist_rows.h"
#include "data/sqlite/sqlite_settings_repository.h"
#include "data/sqlite/watched_query_stream.h"
#include "records/field_times.h"
#include "records/json_codec.h"

using namespace setlist_rows;

namespace {
// Passed to the writes and to watchQuery alike, which ties the watched lists to the table they
// read.
const TableSet kSetlists{QStringLiteral("setlists")};
}

Task<std::optional<Setlist>> SqliteSetlistRepository::getById(QString id)
{
    return m_database.run([id](DbSession &session) {
        // There is no filter on deleted, so a setlist in the trash is found too.
        std::vector<Setlist> setlists = setlistsFromQuery(session, QStringLiteral("SELECT %1 FROM setlists WHERE id = ?").arg(setlistColumns()), {id});
        return setlists.empty() ? std::nullopt : std::optional<Setlist>(std::move(setlists.front()));
    });
}

Task<std::optional<QDateTime>> SqliteSetlistRepository::latestUpdatedAt(QString bandId)
{
    return m_database.run([bandId](DbSession &session) {
        const std::optional<SqlValue> latest =
            session.queryValue(QStringLiteral("SELECT MAX(updated_at) FROM setlists WHERE band_id = ? AND deleted = 0"), {bandId});
        // MAX over no rows still gives one row, holding NULL, so a band without live setlists is
        // caught by isNull and not by the missing value. Without that check the qint64 read below
        // would fail.
        if (!latest || latest->isNull())
            return std::optional<QDateTime>();
        return std::optional<QDateTime>(timeFromSeconds(std::get<qint64>(latest->variant())));
    });
}

// sqlAfterFrom goes into the statement as it stands, so it must be fixed SQL text with exactly one
// placeholder, which takes the band id.
WatchedPtr<std::vector<Setlist>> SqliteSetlistRepository::watchSetlists(const QString &sqlAfterFrom, QString bandId)
{
    const QString sql = QStringLiteral("SELECT %1 FROM setlists %2").arg(setlistColumns(), sqlAfterFrom);
    return watchQuery(m_database, kSetlists,
                      [sql, bandId](DbSession &session) { return setlistsFromQuery(session, sql, {bandId}); });
}

WatchedPtr<std::vector<Setlist>> SqliteSetlistRepository::watchAll(QString bandId)
{
    return watchSetlists(QStringLiteral("WHERE band_id = ? AND deleted = 0 ORDER BY updated_at DESC"), std::move(bandId));
}

WatchedPtr<std::vector<Setlist>> SqliteSetlistRepository::watchDeleted(QString bandId)
{
    // setDeleted stamps updated_at, which puts a fresh deletion at the top. Times are whole
    // seconds, so two setlists deleted within the same second tie, and name and id then keep their
    // order steady.
    return watchSetlists(QStringLiteral("WHERE band_id = ? AND deleted = 1 ORDER BY updated_at DESC, name, id"), std::move(bandId));
}

Setlist SqliteSetlistRepository::newRecord(QString id, QString bandId, std::vector<SetlistEntry> entries, QString name,
                                           QString updatedBy, QDateTime now)
{
    const Setlist setlist({.id = id, .bandId = bandId, .name = name, .entries = entries, .updatedAt = now, .updatedBy = updatedBy,
                           .deleted = false});
    // insertIn makes no check of its own, so a caller with its own transaction should build the
    // record here first.
    validateSetlistFields(setlist.entries(), setlist.name());
    return setlist;
}

void SqliteSetlistRepository::insertIn(DbSession &session, const Setlist &setlist)
{
    SqlArgs values = setlistValues(setlist);
    // The flag goes last to match pending_sync at the end of the column list. Seven setlist values
    // and this one fill the eight placeholders, so a column added to setlistColumns needs that
    // number raised as well.
    values.push_back(true);
    session.write(kSetlists, QStringLiteral("INSERT INTO setlists (%1, pending_sync) VALUES (%2)").arg(setlistColumns(), placeholders(8)),
                  values);
}

Task<Setlist> SqliteSetlistRepository::create(QString bandId, std::vector<SetlistEntry> entries, QString name, QString updatedBy)
{
    // The time is cut to whole seconds because the column stores seconds; the returned setlist
    // therefore carries the same time as a later read.
    const Setlist setlist = newRecord(m_newId(), bandId, std::move(entries), name, updatedBy, wholeSecondNow(m_clock));
    auto unit = [setlist](DbSession &session) { insertIn(session, setlist); };
    co_await m_database.run(std::move(unit));
    co_return setlist;
}

Task<Setlist> SqliteSetlistRepository::update(Setlist record)
{
    // The caller's updatedAt is replaced, but updatedBy is taken from the record.
    const Setlist setlist = record.copyWith({.updatedAt = wholeSecondNow(m_clock)});
    validateSetlistFields(setlist.entries(), setlist.name());
    auto unit = [setlist](DbSession &session) {
        // Only the name, the entries and the stamps are written. The record's band and deleted
        // flag are ignored, so saving an older copy does not bring a trashed setlist back.
        return session.write(kSetlists,
                             QStringLiteral("UPDATE setlists SET name = ?, entries_json = ?, updated_at = ?, updated_by = ?, "
                                            "pending_sync = 1 WHERE id = ?"),
                             {setlist.name(), JsonCodec::encodeEntries(setlist.entries()), secondsOf(setlist.updatedAt()),
                              setlist.updatedBy(), setlist.id()});
    };
    const qint64 changed = co_await m_database.run(std::move(unit));
    // The row was purged meanwhile (by sync): saying "saved" would lose the edit.
    if (changed == 0)
        throw StateError(QStringLiteral("This setlist no longer exists, so the changes could not be saved."));
    co_return setlist;
}

Task<> SqliteSetlistRepository::setDeleted(QString id, QString updatedBy, bool deleted)
{
    const qint64 now = secondsOf(wholeSecondNow(m_clock));
    auto unit = [id, updatedBy, deleted, now](DbSession &session) {
        // An id with no row changes nothing and raises no error, unlike in update.
        session.write(kSetlists,
                      QStringLiteral("UPDATE setlists SET deleted = ?, updated_at = ?, updated_by = ?, pending_sync = 1 WHERE id = ?"),
                      {deleted, now, updatedBy, id});
    };
    co_await m_database.run(std::move(unit));
}

Task<> SqliteSetlistRepository::softDelete(QString id, QString updatedBy)
{
    return setDeleted(std::move(id), std::move(updatedBy), true);
}

Task<> SqliteSetlistRepository::restore(QString id, QString updatedBy)
{
    return setDeleted(std::move(id), std::move(updatedBy), false);
}

void SqliteSetlistRepository::purgeIn(DbSession &session, const QString &id, qint64 nowMillis)
{
    // The receipt and the delete share one transaction, so neither is kept without the other.
    session.transaction([&] {
        // The receipt's key depends on the band, which can only be read while the row still
        // exists. If the row is already gone, the purge ends here and writes no receipt, so
        // repeating a purge does no harm. The deleted flag is not consulted: a live setlist would
        // be removed too.
        const std::optional<SqlValue> band = session.queryValue(QStringLiteral("SELECT band_id FROM setlists WHERE id = ?"), {id});
        if (!band)
            return;
        SqliteSettingsRepository::modifyIn(session, purgeReceiptsKey(std::get<QString>(band->variant())),
                                           recordingPurgeReceipts({id}, nowMillis));
        session.write(kSetlists, QStringLiteral("DELETE FROM setlists WHERE id = ?"), {id});
    });
}

Task<> SqliteSetlistRepository::purge(QString id)
{
    const qint64 nowMillis = m_clock.nowUtcMillis();
    auto unit = [id, nowMillis](DbSession &session) { purgeIn(session, id, nowMillis); };
    co_await m_database.run(std::move(unit));
}
