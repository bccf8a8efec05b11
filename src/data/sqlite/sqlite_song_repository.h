/*
 * Declares song storage over one database: single reads and writes come back as tasks, and live
 * queries come back as shared watches. Ids are drawn from a callable given at construction, so a
 * caller can supply its own source in place of newUuid.
 */
#pragma once

#include "common/uuid.h"
#include "data/db/sql_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/song_repository.h"

#include <QHash>
#include <memory>

class AppDatabase;
class Clock;

class SqliteSongRepository final : public SongRepository {
public:
    // The owner-uid provider is asked only by the notes cascade of a purge.
    SqliteSongRepository(AppDatabase &database, const Clock &clock, OwnerUidProvider ownerUid, RowIdSource newId = newUuid)
        : m_database(database), m_clock(clock), m_ownerUid(std::move(ownerUid)), m_newId(std::move(newId))
    {
    }

    // Arguments are taken by value throughout the tasks, since a task may still be running after
    // the call has returned, when a reference to the caller's string could dangle.
    Task<std::optional<Song>> getById(QString id) override;
    Task<std::vector<Song>> getByIds(QSet<QString> ids) override;
    Task<std::optional<QDateTime>> latestUpdatedAt(QString bandId) override;
    WatchedPtr<std::vector<Song>> watchAll(QString bandId) override;
    WatchedPtr<std::vector<SongSummary>> watchAllSummaries(QString bandId) override;
    WatchedPtr<std::optional<Song>> watchById(QString id) override;
    WatchedPtr<std::vector<Song>> watchDeleted(QString bandId) override;
    WatchedPtr<qint64> watchDeletedCount(QString bandId) override;
    Task<Song> create(NewSong song) override;
    Task<Song> update(Song song) override;
    Task<std::optional<Song>> updateIfUnchanged(Song expected, Song song) override;
    Task<> softDelete(QString id, QString updatedBy) override;
    Task<> restore(QString id, QString updatedBy) override;
    Task<> setChartIsPdf(QString id, QString updatedBy, bool chartIsPdf) override;
    Task<> purge(QString id) override;
    Task<> purgeMany(QStringList ids) override;

private:
    WatchedPtr<std::vector<Song>> watchSongs(const QString &sqlAfterFrom, QString bandId);
    // One stamped single-row update; `assignments` come before the stamps.
    Task<> stampRow(QString id, QString updatedBy, QString assignments, SqlArgs values);

    // Neither is owned: the database and the clock must both outlive this repository.
    AppDatabase &m_database;
    const Clock &m_clock;
    OwnerUidProvider m_ownerUid;
    RowIdSource m_newId;
    // Weak pointers, so an entry here does not keep its watch alive. An entry can outlast the
    // watch it names, so lock() may give null.
    QHash<QString, std::weak_ptr<Watched<std::vector<SongSummary>>>> m_summaries;
};
