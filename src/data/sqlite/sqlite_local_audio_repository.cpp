/*
 * Remembers one local audio file per song in local_audio_refs. The lookup, the live set of song
 * ids and the writes all run as units on the shared database, and both writes name the table set
 * that the live query watches. Paths are stored as given; the files are neither opened nor
 * checked.
 */
#include "data/sqlite/sqlite_local_audio_repository.h"

#include "common/clock.h"
#include "data/db/row_record.h"
#include "data/sqlite/watched_query_stream.h"

namespace {
const TableSet kLocalAudio{QStringLiteral("local_audio_refs")};
}

Task<std::optional<LocalAudioRef>> SqliteLocalAudioRepository::getForSong(QString songId)
{
    return m_database.run([songId](DbSession &session) {
        std::optional<LocalAudioRef> ref;
        RowReader reader = LocalAudioRefRow::reader();
        session.query(QStringLiteral("SELECT file_path, file_name FROM local_audio_refs WHERE song_id = ?"), {songId},
                      [&](const SqlRow &row) {
                          const LocalAudioRefRow::Fields fields(reader, row);
                          // Runs only when the song has a row; otherwise the result stays empty.
                          ref.emplace(fields.text<"filePath">(), fields.text<"fileName">());
                      });
        return ref;
    });
}

WatchedPtr<QSet<QString>> SqliteLocalAudioRepository::watchAllSongIds()
{
    return watchQuery(m_database, kLocalAudio, [](DbSession &session) {
        QSet<QString> ids;
        session.query(QStringLiteral("SELECT song_id FROM local_audio_refs"), {},
                      [&](const SqlRow &row) { ids.insert(row.text(0)); });
        return ids;
    });
}

Task<> SqliteLocalAudioRepository::setPath(QString fileName, QString filePath, QString songId)
{
    // Taken when setPath() is called, not when the unit gets its turn.
    const qint64 now = m_clock.nowUtcSeconds();
    return m_database.run([=](DbSession &session) {
        // A song keeps a single row: the first call inserts it, and a later one meets the conflict
        // on song_id and overwrites path, name and time. The binding follows the column list, path
        // before name, which is the reverse of the parameter order.
        session.write(kLocalAudio,
                      QStringLiteral("INSERT INTO local_audio_refs (song_id, file_path, file_name, updated_at) VALUES (?, ?, ?, ?) "
                                     "ON CONFLICT(song_id) DO UPDATE SET file_path = excluded.file_path, "
                                     "file_name = excluded.file_name, updated_at = excluded.updated_at"),
                      {songId, filePath, fileName, now});
    });
}

Task<> SqliteLocalAudioRepository::clear(QString songId)
{
    return m_database.run([songId](DbSession &session) {
        session.write(kLocalAudio, QStringLiteral("DELETE FROM local_audio_refs WHERE song_id = ?"), {songId});
    });
}
