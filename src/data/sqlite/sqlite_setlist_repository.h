/*
 * Declares the setlist repository: one-off reads and edits are tasks, and the live and trashed
 * lists are watched separately. A setlist is created, edited, moved to the trash and back, and
 * finally purged, after which it cannot be restored. The static functions do the parts that
 * another repository's transaction may need.
 */
#pragma once

#include "common/uuid.h"
#include "data/repository/setlist_repository.h"

class AppDatabase;
class Clock;
class DbSession;

class SqliteSetlistRepository final : public SetlistRepository {
public:
    SqliteSetlistRepository(AppDatabase &database, const Clock &clock, RowIdSource newId = newUuid)
        : m_database(database), m_clock(clock), m_newId(std::move(newId))
    {
    }

    Task<std::optional<Setlist>> getById(QString id) override;
    Task<std::optional<QDateTime>> latestUpdatedAt(QString bandId) override;
    WatchedPtr<std::vector<Setlist>> watchAll(QString bandId) override;
    WatchedPtr<std::vector<Setlist>> watchDeleted(QString bandId) override;
    Task<Setlist> create(QString bandId, std::vector<SetlistEntry> entries, QString name, QString updatedBy) override;
    Task<Setlist> update(Setlist setlist) override;
    Task<> softDelete(QString id, QString updatedBy) override;
    Task<> restore(QString id, QString updatedBy) override;
    Task<> purge(QString id) override;

    // A new setlist's record (its fields checked against the limits) and its insert, for a
    // caller's transaction.
    static Setlist newRecord(QString id, QString bandId, std::vector<SetlistEntry> entries, QString name, QString updatedBy,
                             QDateTime now);
    // Stores the record as given and marks it pending; the limits are checked in newRecord.
    static void insertIn(DbSession &session, const Setlist &setlist);
    // The purge on the worker, at a moment in UTC milliseconds.
    static void purgeIn(DbSession &session, const QString &id, qint64 nowMillis);

private:
    // Shared by both watched lists, which differ only in their WHERE and ORDER BY text.
    WatchedPtr<std::vector<Setlist>> watchSetlists(const QString &sqlAfterFrom, QString bandId);
    Task<> setDeleted(QString id, QString updatedBy, bool deleted);

    // Held by reference, so both must outlive the repository.
    AppDatabase &m_database;
    const Clock &m_clock;
    RowIdSource m_newId;
};
