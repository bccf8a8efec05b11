#include "db/repositories/sqlite_repositories.h"

#include "db/files/song_file_rows.h"
#include "db/records/field_times.h"
#include "db/repositories/song_rows.h"
#include "repository/local_identity.h"

SqliteRepositories::SqliteRepositories(AppDatabase &database, const Clock &clock, const LocalIdentity &identity, RowIdSource newId)
    : m_database(database), m_clock(clock), m_newId(newId), m_bands(database, clock), m_memberships(database, clock),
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

Task<std::vector<Band>> SqliteRepositories::createTogether(NewLibraryRows rows)
{
    // Every record is made, and checked against the limits, before anything is written.
    const QDateTime now = wholeSecondNow(m_clock);
    std::vector<Band> bands;
    for (const NewLibraryRows::NewBand &band : rows.bands)
        bands.push_back(SqliteBandRepository::newRecord(band.id, band.name, band.bandCode, band.updatedBy, now));
    std::vector<Song> songs;
    std::vector<SongFileRow> art;
    for (const NewLibraryRows::NewSongRow &row : rows.songs) {
        songs.push_back(SqliteSongRepository::newRecord(row.id, row.song, now));
        if (row.art)
            art.push_back({row.id, row.art->fileName, row.art->byteSize, now});
    }
    std::vector<Setlist> setlists;
    for (const NewLibraryRows::NewSetlist &setlist : rows.setlists)
        setlists.push_back(SqliteSetlistRepository::newRecord(m_newId(), setlist.bandId, setlist.entries, setlist.name, setlist.updatedBy, now));
    auto unit = [bands, songs, art, setlists, settings = rows.settings](DbSession &session) {
        for (const Band &band : bands)
            SqliteBandRepository::insertIn(session, band);
        for (const Song &song : songs)
            song_rows::insertSong(session, song, true);
        for (const SongFileRow &row : art)
            songFileRows::upsert(session, tables::songArt(), row);
        for (const Setlist &setlist : setlists)
            SqliteSetlistRepository::insertIn(session, setlist);
        for (const auto &[key, value] : settings)
            SqliteSettingsRepository::setIn(session, key, value);
    };
    co_await m_database.transaction(std::move(unit));
    co_return bands;
}
