/*
 * Answers song reads from a map and hands out streams that the test publishes to. Rows and streams
 * are separate: a change to rows reaches no watcher until the test publishes it through row or
 * summaries. watchById and row share one stream per id, so either may be called first. The other
 * methods throw.
 */
#pragma once

#include "common/errors.h"
#include "data/repository/song_repository.h"
#include "fakes/fake_watched.h"

#include <QHash>
#include <map>
#include <memory>

// Songs in memory for pages that read and watch them: rows by id, the row streams and the band's
// summaries published by hand, reads counted. The writes are not faked.
class FakeSongRepository final : public SongRepository {
public:
    std::map<QString, Song> rows;
    int getByIdReads = 0;
    int getByIdsReads = 0;

    // The stream of one song's row, made on first use.
    FakeWatched<std::optional<Song>> &row(const QString &id)
    {
        // A new id gets a null pointer here, filled in just below. The returned reference stays
        // good when the hash grows, since the stream itself lives on the heap.
        auto &stream = m_rowStreams[id];
        if (!stream)
            stream = std::make_shared<FakeWatched<std::optional<Song>>>();
        return *stream;
    }
    FakeWatched<std::vector<SongSummary>> &summaries() { return *m_summaries; }

    Task<std::optional<Song>> getById(QString id) override
    {
        // Counted before the lookup, so reads of unknown ids count too.
        ++getByIdReads;
        const auto it = rows.find(id);
        co_return it == rows.end() ? std::nullopt : std::optional<Song>(it->second);
    }
    Task<std::vector<Song>> getByIds(QSet<QString> ids) override
    {
        ++getByIdsReads;
        std::vector<Song> found;
        // Walks the map, so songs come back in id order and unknown ids are skipped: with rows a,
        // b and c, asking for c, x and a gives a, then c. The whole call counts as one read.
        for (const auto &[id, song] : rows)
            if (ids.contains(id))
                found.push_back(song);
        co_return found;
    }
    // Not a coroutine, like the other throwing methods here, so the error leaves the call itself
    // and not a later co_await.
    Task<std::optional<QDateTime>> latestUpdatedAt(QString) override { throw notFaked(); }
    WatchedPtr<std::vector<Song>> watchAll(QString) override { throw notFaked(); }
    WatchedPtr<std::vector<SongSummary>> watchAllSummaries(QString) override { return m_summaries; }
    WatchedPtr<std::optional<Song>> watchById(QString id) override
    {
        // Called for its side effect: it makes the stream, so the lookup below cannot return null.
        row(id);
        return m_rowStreams[id];
    }
    WatchedPtr<std::vector<Song>> watchDeleted(QString) override { throw notFaked(); }
    WatchedPtr<qint64> watchDeletedCount(QString) override { throw notFaked(); }
    Task<Song> create(NewSong) override { throw notFaked(); }
    Task<Song> update(Song) override { throw notFaked(); }
    Task<std::optional<Song>> updateIfUnchanged(Song, Song) override { throw notFaked(); }
    Task<> softDelete(QString, QString) override { throw notFaked(); }
    Task<> restore(QString, QString) override { throw notFaked(); }
    Task<> setChartIsPdf(QString, QString, bool) override { throw notFaked(); }
    Task<> purge(QString) override { throw notFaked(); }
    Task<> purgeMany(QStringList) override { throw notFaked(); }

private:
    static StateError notFaked() { return StateError(QStringLiteral("not faked")); }

    QHash<QString, std::shared_ptr<FakeWatched<std::optional<Song>>>> m_rowStreams;
    // Made with the repository and shared by watchers of every band, so the test can publish
    // before or after a page starts watching.
    std::shared_ptr<FakeWatched<std::vector<SongSummary>>> m_summaries = std::make_shared<FakeWatched<std::vector<SongSummary>>>();
};
