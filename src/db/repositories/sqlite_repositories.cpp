#include "db/repositories/sqlite_repositories.h"

#include "repository/local_identity.h"

SqliteRepositories::SqliteRepositories(AppDatabase &database, const Clock &clock, const LocalIdentity &identity, RowIdSource newId)
    : m_database(database), m_bands(database, clock), m_memberships(database, clock),
      m_songs(database, clock, liveSyncOwnerUid(identity), newId), m_setlists(database, clock, newId), m_notes(database, clock, newId),
      m_localAudio(database, clock), m_pdfCharts(database, clock), m_songArt(database, clock),
      m_oEmbedCache(database, clock), m_settings(database), m_songSync(database, clock, liveSyncOwnerUid(identity)),
      m_setlistSync(database, clock), m_noteSync(database, clock, liveSyncOwnerUid(identity)),
      m_bandOperations(database, clock)
{
}

SqliteRepositories::~SqliteRepositories() = default;

Task<> SqliteRepositories::migrateAttribution(QString fromUid, QString toUid)
{
    return m_bandOperations.migrateAttribution(std::move(fromUid), std::move(toUid));
}

Task<BandMergeCounts> SqliteRepositories::mergeBandInto(BandMerge merge)
{
    return m_bandOperations.mergeBandInto(std::move(merge));
}

Task<> SqliteRepositories::cascadeSoftDelete(QString bandId, QString updatedBy)
{
    return m_bandOperations.cascadeSoftDelete(std::move(bandId), std::move(updatedBy));
}

Task<> SqliteRepositories::retireBandLocally(QString bandId, QString updatedBy)
{
    return m_bandOperations.retireBandLocally(std::move(bandId), std::move(updatedBy));
}
