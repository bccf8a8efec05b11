#pragma once

#include "common/async/task.h"
#include "data/repository/watched.h"
#include "records/song.h"
#include "records/song_details.h"
#include "records/song_summary.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A song to create: its band, its author and its details (a title is required).
struct NewSong {
    QString bandId;
    QString updatedBy;
    SongDetails details;
    std::optional<qint64> durationSeconds = std::nullopt;
    std::optional<qint64> autoscrollSeconds = std::nullopt;
};

// The one door to a band's songs. Every write stamps its time and marks the row pending;
// the author always comes from the caller.
class SongRepository {
public:
    virtual ~SongRepository() = default;

    // Trashed or not.
    virtual Task<std::optional<Song>> getById(QString id) = 0;
    virtual Task<std::vector<Song>> getByIds(QSet<QString> ids) = 0;
    // Of the band's live songs.
    virtual Task<std::optional<QDateTime>> latestUpdatedAt(QString bandId) = 0;

    // The band's live songs by title (byte order).
    virtual WatchedPtr<std::vector<Song>> watchAll(QString bandId) = 0;
    // The same rows without reading the charts.
    virtual WatchedPtr<std::vector<SongSummary>> watchAllSummaries(QString bandId) = 0;
    virtual WatchedPtr<std::optional<Song>> watchById(QString id) = 0;
    // The band's trashed songs, last trashed first, then by title and id.
    virtual WatchedPtr<std::vector<Song>> watchDeleted(QString bandId) = 0;
    virtual WatchedPtr<qint64> watchDeletedCount(QString bandId) = 0;

    // Title and artist are made single-line; the chart's own key and tempo directives win.
    // Throws InputLimitException before anything is written.
    virtual Task<Song> create(NewSong song) = 0;
    // Throws InputLimitException, or StateError when the song no longer exists.
    virtual Task<Song> update(Song song) = 0;
    // The same write, made only while the stored song still equals `expected`: a save merged into
    // the row as it was read must not land over a version written since. None when it changed.
    virtual Task<std::optional<Song>> updateIfUnchanged(Song expected, Song song) = 0;
    virtual Task<> softDelete(QString id, QString updatedBy) = 0;
    virtual Task<> restore(QString id, QString updatedBy) = 0;
    virtual Task<> setChartIsPdf(QString id, QString updatedBy, bool chartIsPdf) = 0;
    // Removes the rows for good, with purge receipts and the notes cascade, in one transaction.
    virtual Task<> purge(QString id) = 0;
    virtual Task<> purgeMany(QStringList ids) = 0;
};
