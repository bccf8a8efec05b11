/*
 * Creates a filled song database in a temporary folder and closes it again. The constructor waits
 * for the one transaction that inserts all songs, so a caller gets a complete library. The
 * destructor waits for the close while the database and its folder still exist.
 */
#include "seeded_library.h"

#include "db/repositories/song_rows.h"
#include "support/event_loop.h"

#include <QTimeZone>

namespace {

Task<QString> fixedPath(QString path)
{
    co_return path;
}

} // namespace

SeededLibrary::SeededLibrary(int pending)
{
    const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
    database = std::make_unique<AppDatabase>([path] { return fixedPath(path); }, clock);
    awaitTask(database->transaction([pending](DbSession &session) {
        const QString chart = QStringLiteral("{title: Song}\n{key: G}\n[G]Some [C]words of a [D]verse line\n").repeated(60).left(3000);
        const QDateTime time = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
        for (int i = 0; i < kSongs; ++i) {
            // Update times lie one second apart, so no two songs share one. The last argument
            // marks the first songs as pending: 100 marks song-0 to song-99, and 0 marks none.
            song_rows::insertSong(session,
                                  Song({.id = QStringLiteral("song-%1").arg(i), .bandId = "band", .title = QStringLiteral("Song %1").arg(i),
                                        .artist = "Artist", .songKey = QString("G"), .tempo = 120, .tags = {"rock", "live"},
                                        .chordproBody = chart, .updatedAt = time.addSecs(i), .updatedBy = "local-user",
                                        .chartUpdatedAt = time}),
                                  i < pending);
        }
    }));
}

SeededLibrary::~SeededLibrary()
{
    awaitTask(database->close());
}
