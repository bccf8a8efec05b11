/*
 * Builds the repositories and sync stores over one database and carries out the operations that
 * reach across them. Band-level work is passed on to the band operations object. The two creators
 * write through helpers that take a session, so that rows of several tables share one transaction.
 * They treat failure differently: createTogether keeps all or nothing, while createSongsWithFiles
 * keeps each song it can and reports the others.
 */
#include "data/sqlite_repositories.h"

#include "common/clock.h"
#include "common/log.h"
#include "data/files/song_file_rows.h"
#include "data/repository/local_identity.h"
#include "data/sqlite/song_rows.h"
#include "records/field_times.h"

// newId is copied, not moved, into each member that takes it: moving it into the first would leave
// the later ones without a usable source.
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
        // The false stands where createSongsWithFiles passes whether there is a PDF chart; no
        // chart row is written here.
        songs.push_back(song_rows::newSongRecord(row.id, row.song, now, false));
        if (row.art)
            art.push_back({row.id, row.art->fileName, row.art->byteSize, now});
    }
    std::vector<Setlist> setlists;
    // Bands and songs arrive with their ids, but setlists are given theirs here.
    for (const NewLibraryRows::NewSetlist &setlist : rows.setlists)
        setlists.push_back(SqliteSetlistRepository::newRecord(m_newId(), setlist.bandId, setlist.entries, setlist.name, setlist.updatedBy, now));
    // The unit holds copies, because bands is still needed for the result once the transaction is
    // over.
    auto unit = [bands, songs, art, setlists, settings = rows.settings](DbSession &session) {
        for (const Band &band : bands)
            SqliteBandRepository::insertIn(session, band);
        for (const Song &song : songs)
            song_rows::insertSong(session, song, true);
        // Art comes after the songs because its rows carry their ids.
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

namespace {

// A picture whose row cannot be written leaves its song without art, as one that cannot be read;
// its file is swept as an orphan.
void upsertArt(DbSession &session, const SongFileRow &row)
{
    // The nested transaction undoes only the art write. Catching outside it lets the song's own
    // transaction go on.
    try {
        session.transaction([&] { songFileRows::upsert(session, tables::songArt(), row); });
    } catch (const std::exception &error) {
        logDebug(QStringLiteral("Song art row of %1 not written: %2").arg(row.songId, QString::fromUtf8(error.what())));
    }
}

} // namespace

// Gives one outcome per song, in the order of the input: null if it was stored, otherwise its
// error. If the second of three songs fails alone, the result is null, error, null, and the first
// and third are kept.
Task<std::vector<std::exception_ptr>> SqliteRepositories::createSongsWithFiles(std::vector<NewSongWithFiles> songs)
{
    const QDateTime now = wholeSecondNow(m_clock);
    auto unit = [songs = std::move(songs), now](DbSession &session) {
        std::vector<std::exception_ptr> outcomes;
        try {
            session.transaction([&] {
                for (const NewSongWithFiles &created : songs) {
                    try {
                        // Made inside the try, so a song refused here costs only itself and not
                        // the batch.
                        const Song song = song_rows::newSongRecord(created.id, created.song, now, created.pdfChart.has_value());
                        // Song and chart rows stand or fall together: a chart row that fails takes
                        // its song with it, so no song is left claiming a PDF chart it has no row
                        // for.
                        session.transaction([&] {
                            song_rows::insertSong(session, song, true);
                            if (created.pdfChart)
                                songFileRows::upsert(session, tables::pdfCharts(),
                                                     {created.id, created.pdfChart->fileName, created.pdfChart->byteSize, now});
                            if (created.art)
                                upsertArt(session, {created.id, created.art->fileName, created.art->byteSize, now});
                        });
                        // Recorded only after the song's transaction has closed, so an error while
                        // closing it counts as a failure and each song adds exactly one outcome.
                        outcomes.push_back(nullptr);
                    } catch (...) {
                        outcomes.push_back(std::current_exception());
                    }
                }
            });
        } catch (...) {
            // The outer transaction failed, so no song was kept: the outcomes gathered so far,
            // nulls included, are replaced by this error for every song.
            outcomes.assign(songs.size(), std::current_exception());
        }
        return outcomes;
    };
    // Uses run, since the unit opens its own transaction and must be able to catch that one's
    // failure.
    co_return co_await m_database.run(std::move(unit));
}
