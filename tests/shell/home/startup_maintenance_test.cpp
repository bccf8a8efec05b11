#include "common/log.h"
#include "damaged_library.h"
#include "data/db/data_directory.h"
#include "data/repository/band_repository.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "fakes/virtual_clock.h"
#include "library_files.h"
#include "shell/home/startup_maintenance.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A folder's files after the sweep: one per song, and the orphan unless it was swept.
QStringList filesAfter(QStringList songIds, const QString &extension, bool swept)
{
    if (!swept)
        songIds << QStringLiteral("orphan");
    for (QString &id : songIds)
        id += QLatin1Char('.') + extension;
    songIds.sort();
    return songIds;
}

} // namespace

// The sweeps delete the user's files on the word of their tables: a table that cannot vouch for
// its rows keeps every file of its folder, and the log says why.
TEST(StartupMaintenance, ASweepDeletesOnlyOnTheWordOfATableThatPassedItsCheck)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> damage;
        bool pdfSwept;
        bool artSwept;
        QStringList logged;
    };
    const Case cases[] = {
        {"a sound library", [](const QString &) {}, true, true, {}},
        {"the index of pdf_charts emptied",
         [](const QString &path) { libraryDamage::emptyBtree(path, QStringLiteral("sqlite_autoindex_pdf_charts_1")); },
         false,
         true,
         {QStringLiteral("Startup maintenance: pdf_charts sweep skipped: pdf_charts failed its integrity check "
                         "(row 1 missing from index sqlite_autoindex_pdf_charts_1)")}},
        {"the index of song_art emptied",
         [](const QString &path) { libraryDamage::emptyBtree(path, QStringLiteral("sqlite_autoindex_song_art_1")); },
         true,
         false,
         {QStringLiteral("Startup maintenance: song_art sweep skipped: song_art failed its integrity check "
                         "(row 1 missing from index sqlite_autoindex_song_art_1)")}},
        {"a library of a newer version", [](const QString &path) { libraryDamage::setSchemaVersion(path, 17); }, false, false,
         {QStringLiteral("Startup maintenance: pdf_charts sweep skipped: the library has schema version 17, newer than this version's 16"),
          QStringLiteral("Startup maintenance: song_art sweep skipped: the library has schema version 17, newer than this version's 16")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        VirtualClock clock;
        const QStringList songIds = createLibraryWithSongFiles(dir.path(), clock);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("stagequire.sqlite"));
        c.damage(path);

        DataDirectory data([&] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), dir.path()}}; },
                           [] { return QString(); });
        auto database = databaseAt(path, clock);
        LocalIdentity identity;
        SqliteRepositories repositories(*database, clock, identity);
        const QString bandId = awaitTask(firstValue(repositories.bands().watchAll())).at(0).id();
        QStringList logged;
        ScopedLogSink sink([&](LogChannel channel, const QString &line) {
            if (channel == LogChannel::StandardError)
                logged << line;
        });
        awaitTask(runStartupMaintenance(StartupMaintenanceServices{repositories, data, clock, identity, QDateTime::currentMSecsSinceEpoch()}, bandId));
        awaitTask(database->close());

        EXPECT_EQ(filesIn(dir.path(), QStringLiteral("pdf_charts")), filesAfter(songIds, QStringLiteral("pdf"), c.pdfSwept));
        EXPECT_EQ(filesIn(dir.path(), QStringLiteral("song_art")), filesAfter(songIds, QStringLiteral("jpg"), c.artSwept));
        EXPECT_EQ(logged, c.logged);
    }
}
