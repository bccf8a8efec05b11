#pragma once

#include "common/async/task.h"
#include "common/errors.h"
#include "data/repository/song_file_ref.h"
#include "data/repository/watched.h"

#include <QSet>
#include <QString>
#include <optional>

// The table cannot vouch for the song ids it holds (it is damaged, or a newer version wrote the
// library): nothing may be deleted on its word.
class UnsureKeepList : public StateError {
public:
    using StateError::StateError;
};

// The rows of a device-local table that records one file per song.
template<typename Ref>
class SongScopedFileRepository {
public:
    virtual ~SongScopedFileRepository() = default;

    virtual Task<std::optional<Ref>> getForSong(QString songId) = 0;
    // Inserts or overwrites the song's row, stamped now.
    virtual Task<> upsert(qint64 byteSize, QString fileName, QString songId) = 0;
    virtual Task<> clear(QString songId) = 0;
    // Rows whose song is a live song of the band.
    virtual Task<qint64> countForBand(QString bandId) = 0;
    // The song ids of every row, all bands together.
    virtual WatchedPtr<QSet<QString>> watchAllSongIds() = 0;
    // The song ids of every row, for a sweep that deletes the files of all other ids: read from
    // the table itself once it passed a check; throws UnsureKeepList when it did not.
    virtual Task<QSet<QString>> songIdsToKeep() = 0;
};
