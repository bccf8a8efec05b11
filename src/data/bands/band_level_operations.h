#pragma once

#include "common/async/task.h"
#include "data/repository/repositories.h"

#include <QString>

class AppDatabase;
class Clock;
class DbSession;

// Writes that span a whole band's rows, each one transaction.
class BandLevelOperations {
public:
    BandLevelOperations(AppDatabase &database, const Clock &clock) : m_database(database), m_clock(clock) {}

    // Rows written as fromUid (author, and note owner) become toUid's; no stamp or flag changes.
    Task<> migrateAttribution(QString fromUid, QString toUid);
    // Throws ArgumentError for a band merged into itself; the rest is writeBandMerge.
    Task<BandMergeCounts> mergeBandInto(BandMerge merge);
    // The band, its memberships and all its live content, soft-deleted for this device only.
    Task<> cascadeSoftDelete(QString bandId, QString updatedBy);
    // The band and its memberships soft-deleted; its content stays.
    Task<> retireBandLocally(QString bandId, QString updatedBy);

    // The statements of cascadeSoftDelete, to join a caller's transaction.
    static void cascadeSoftDeleteIn(DbSession &session, qint64 now, const QString &bandId, const QString &updatedBy);
    // The merge in one transaction: throws StateError, writing nothing, when the target band
    // is missing or deleted.
    static BandMergeCounts writeBandMerge(DbSession &session, qint64 now, const BandMerge &merge);

private:
    AppDatabase &m_database;
    const Clock &m_clock;
};
