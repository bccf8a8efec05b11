/*
 * Declares the SQLite store for bands, with asynchronous reads and writes and two static helpers
 * that need no repository object.
 */
#pragma once

#include "data/repository/band_repository.h"

class AppDatabase;
class Clock;
class DbSession;

class SqliteBandRepository final : public BandRepository {
public:
    SqliteBandRepository(AppDatabase &database, const Clock &clock) : m_database(database), m_clock(clock) {}

    Task<std::optional<Band>> getById(QString id) override;
    WatchedPtr<std::vector<Band>> watchAll() override;
    Task<Band> create(QString name, QString bandCode, QString updatedBy, std::optional<QString> id = std::nullopt) override;
    Task<Band> update(Band band) override;
    Task<> restore(QString id, QString updatedBy) override;

    // A new band's record and its insert, for a caller's transaction.
    static Band newRecord(QString id, QString name, QString bandCode, QString updatedBy, QDateTime now);
    static void insertIn(DbSession &session, const Band &band);

private:
    // Both are borrowed, not owned: the database and the clock must outlive the repository and any
    // call that still has to use them.
    AppDatabase &m_database;
    const Clock &m_clock;
};
