/*
 * Declares the SQLite store for memberships, covering a band's live list, lookups by user, and
 * writes.
 */
#pragma once

#include "data/db/sql_value.h"
#include "data/repository/membership_repository.h"

class AppDatabase;
class Clock;

class SqliteMembershipRepository final : public MembershipRepository {
public:
    SqliteMembershipRepository(AppDatabase &database, const Clock &clock) : m_database(database), m_clock(clock) {}

    WatchedPtr<std::vector<Membership>> watchAll(QString bandId) override;
    Task<QSet<QString>> bandIdsForUser(QString userId) override;
    Task<QSet<QString>> leaderBandIdsForUser(QString userId) override;
    Task<QSet<QString>> distinctUserIds() override;
    Task<Membership> create(QString bandId, QString userId, QString displayName, MembershipRole role, QString updatedBy) override;
    Task<Membership> update(Membership membership) override;

private:
    /* The statement must yield a text in its first column, the only one read, and the arguments
       must follow the order of its placeholders. */
    Task<QSet<QString>> distinctTexts(QString sql, SqlArgs args);

    /* Both are borrowed references and must outlive the repository. */
    AppDatabase &m_database;
    const Clock &m_clock;
};
