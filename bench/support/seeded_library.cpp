/*
 * Fills a temporary SQLite library with uniform songs for the benchmarks. The constructor opens
 * the database and seeds it in one transaction, addSongs inserts more rows the same way, and the
 * destructor closes it. Each of these waits for its task, so the work is done when the call
 * returns.
 */
#include "seeded_library.h"

#include "data/sqlite/song_rows.h"
#include "support/event_loop.h"

#include <QTimeZone>

namespace {

// The path is a by-value parameter, so the coroutine frame keeps its own copy until the task is
// awaited.
Task<QString> fixedPath(QString path)
{
    co_return path;
}

// Songs "Song 0" on by "Artist", a second apart; the first `pending` of them still to push.
void insertSongs(DbSession &session, const QString &bandId, int count, int pending, const QString &idPrefix)
{
    // The verse is 59 characters, so 60 repeats give 3,540, cut to exactly 3,000.
    const QString chart = QStringLiteral("{title: Song}\n{key: G}\n[G]Some [C]words of a [D]verse line\n").repeated(60).left(3000);
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        song_rows::insertSong(session,
                              Song({.id = idPrefix + QString::number(i),
                                    .bandId = bandId,
                                    .details = {.title = QStringLiteral("Song %1").arg(i),
                                                .artist = "Artist",
                                                .songKey = QString("G"),
                                                .tempo = 120,
                                                .tags = {"rock", "live"},
                                                .chordproBody = chart},
                                    .updatedAt = time.addSecs(i),
                                    .updatedBy = "local-user",
                                    .chartUpdatedAt = time}),
                              i < pending);
    }
}

} // namespace

SeededLibrary::SeededLibrary(int pending, AppDatabase::UnitRunner runner, int songs)
{
    database = std::make_unique<AppDatabase>([path = path()] { return fixedPath(path); }, clock, std::move(runner));
    awaitTask(database->transaction([pending, songs](DbSession &session) {
        insertSongs(session, QStringLiteral("band"), songs, pending, QStringLiteral("song-"));
    }));
}

SeededLibrary::~SeededLibrary()
{
    // The close must finish before the members go: database is destroyed first, then dir, which
    // removes the files, and clock last.
    awaitTask(database->close());
}

void SeededLibrary::addSongs(const QString &bandId, int count, const QString &idPrefix)
{
    awaitTask(database->transaction([bandId, count, idPrefix](DbSession &session) { insertSongs(session, bandId, count, 0, idPrefix); }));
}
