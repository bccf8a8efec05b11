/*
 * Builds a library folder on disk for the tests, runs the startup maintenance over it and compares
 * the files that remain with the expected names. Both tests take the same path: create the
 * library, prepare its files, open the database, read the first band's id, run the maintenance,
 * close the database and list the folders. The first test varies the state of the tables and also
 * checks the log. The second varies the age of the files against the moment the run began. The
 * preparation has to come before the maintenance runs, because the outcome depends on what it
 * finds on disk.
 */
#include "common/atomic_file.h"
#include "common/log.h"
#include "common/partial_file_notes.h"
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
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A folder's files after the sweep: one per song, and the orphan unless it was swept.
QStringList filesAfter(QStringList songIds, const QString &extension, bool swept)
{
    // The orphan joins the ids before the loop below, so it gets the folder's extension like the
    // songs do.
    if (!swept)
        songIds << QStringLiteral("orphan");
    for (QString &id : songIds)
        id += QLatin1Char('.') + extension;
    // QStringList equality compares position by position, so the orphan appended at the end has to
    // be sorted into its place.
    songIds.sort();
    return songIds;
}

} // namespace

// The sweeps delete the user's files on the word of their tables: a table that cannot vouch for
// its rows keeps every file of its folder, and the log says why.
TEST(StartupMaintenance, ASweepDeletesOnlyOnTheWordOfATableThatPassedItsCheck)
{
    // One library state and its outcome. A true flag means the orphan of that folder is expected
    // to be gone, and logged holds the complete standard error output in order, not just a line to
    // look for.
    struct Case {
        const char *name;
        std::function<void(const QString &path)> damage;
        bool pdfSwept;
        bool artSwept;
        QStringList logged;
    };
    // Emptying the index of one table stops that table's sweep and leaves the other running, so
    // exactly one flag turns false. Schema version 18 against 17 stops both sweeps, with one log
    // line for each and pdf_charts first.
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
        {"a library of a newer version", [](const QString &path) { libraryDamage::setSchemaVersion(path, 18); }, false, false,
         {QStringLiteral("Startup maintenance: pdf_charts sweep skipped: the library has schema version 18, newer than this version's 17"),
          QStringLiteral("Startup maintenance: song_art sweep skipped: the library has schema version 18, newer than this version's 17")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the damage and deletions of one case cannot affect the
        // next.
        QTemporaryDir dir;
        VirtualClock clock;
        const QStringList songIds = createLibraryWithSongFiles(dir.path(), clock);
        const QString path = QDir(dir.path()).filePath(QStringLiteral("stagequire.sqlite"));
        // The damage goes into the database file before databaseAt opens it below, so the
        // repositories meet a library that is already damaged.
        c.damage(path);

        // The environment is a lambda that names the temporary folder, which makes the maintenance
        // work on the files created above instead of a real user's library.
        DataDirectory data([&] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), dir.path()}}; },
                           [] { return QString(); });
        auto database = databaseAt(path, clock);
        LocalIdentity identity;
        SqliteRepositories repositories(*database, clock, identity);
        // Taking element 0 requires the created library to hold at least one band.
        const QString bandId = awaitTask(firstValue(repositories.bands().watchAll())).at(0).id();
        QStringList logged;
        // Installed after the library is open and the band is read, so logged collects lines from
        // here on. Other channels are ignored. The list is declared before the sink because the
        // sink's lambda writes to it by reference.
        ScopedLogSink sink([&](LogChannel channel, const QString &line) {
            if (channel == LogChannel::StandardError)
                logged << line;
        });
        // The run is said to begin now, after the library's files were written, so their age gives
        // the sweep no reason to keep them.
        awaitTask(runStartupMaintenance(StartupMaintenanceServices{repositories, data, clock, identity, QDateTime::currentMSecsSinceEpoch()}, bandId));
        awaitTask(database->close());

        EXPECT_EQ(filesIn(dir.path(), QStringLiteral("pdf_charts")), filesAfter(songIds, QStringLiteral("pdf"), c.pdfSwept));
        EXPECT_EQ(filesIn(dir.path(), QStringLiteral("song_art")), filesAfter(songIds, QStringLiteral("jpg"), c.artSwept));
        // For the sound library the expected list is empty, so a stray line on standard error
        // fails that case too.
        EXPECT_EQ(logged, c.logged);
    }
}

namespace {

// Leaves the file with the current modification time, which is what marks it as written during
// this run. A failed ASSERT here returns from the helper but does not stop the calling test.
void writeNow(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Moves the modification time of the folder's files one hour back, so that they look like
// leftovers of an earlier run. It touches whatever the folder holds at the moment of the call, so
// call it before writing files that must look new.
void makeOld(const QString &folder)
{
    // Without QDir::Hidden the listing would omit hidden files, and those would keep their fresh
    // time.
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(entry.absoluteFilePath());
        // setFileTime needs an open file, and ReadWrite opens it without truncating its content as
        // WriteOnly would.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
}

} // namespace

// The maintenance runs with every band shown, while an import, a backup or an export may be in
// flight: what a killed earlier run left goes, what this run is still writing stays.
TEST(StartupMaintenance, LeftoversOfEarlierRunsGoButFilesWrittenSinceTheRunBeganStay)
{
    // Two folders are needed: the library's own, which also holds the notes, and one of the
    // user's, where backups and exports are written.
    QTemporaryDir dir;
    QTemporaryDir userFolder;
    VirtualClock clock;
    const QStringList songIds = createLibraryWithSongFiles(dir.path(), clock);
    const QString notes = QDir(dir.path()).filePath(QStringLiteral("partial-files"));
    // A backup killed in an earlier run, with the journal SQLite left beside it.
    const QString killedBackup = partialPathFor(QDir(userFolder.path()).filePath(QStringLiteral("stagequire-backup.sqlite")));
    // The note is kept in the library folder but names a file outside it.
    notePartialFile(dir.path(), killedBackup);
    writeNow(killedBackup, "partial");
    writeNow(killedBackup + QStringLiteral("-journal"), "journal");
    // Both calls come before the running export is written, so its file and its note keep their
    // fresh times.
    makeOld(userFolder.path());
    makeOld(notes);
    // Since the run began: an import's chart whose row is still to come, and an export under way.
    const qint64 runStartedAtMs = QDateTime::currentMSecsSinceEpoch() - 60'000;
    // No table row names this chart, so by the table alone it would count as an orphan. Its recent
    // modification time is what must keep it.
    writeNow(QDir(dir.path()).filePath(QStringLiteral("pdf_charts/importing.pdf")), "%PDF-1.4 importing");
    const QString runningExport = partialPathFor(QDir(userFolder.path()).filePath(QStringLiteral("Song.cho")));
    notePartialFile(dir.path(), runningExport);
    writeNow(runningExport, "partial");
    // A file of the user's beside them.
    writeNow(QDir(userFolder.path()).filePath(QStringLiteral("Song.cho")), "{title: Song}");

    DataDirectory data([&] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), dir.path()}}; },
                       [] { return QString(); });
    auto database = databaseAt(QDir(dir.path()).filePath(QStringLiteral("stagequire.sqlite")), clock);
    LocalIdentity identity;
    SqliteRepositories repositories(*database, clock, identity);
    const QString bandId = awaitTask(firstValue(repositories.bands().watchAll())).at(0).id();
    awaitTask(runStartupMaintenance(StartupMaintenanceServices{repositories, data, clock, identity, runStartedAtMs}, bandId));
    awaitTask(database->close());

    // The orphan chart is still expected to go, which shows that the sweep did run and spared just
    // the new file.
    QStringList charts = filesAfter(songIds, QStringLiteral("pdf"), true) << QStringLiteral("importing.pdf");
    charts.sort();
    EXPECT_EQ(filesIn(dir.path(), QStringLiteral("pdf_charts")), charts);
    QStringList userFiles{QStringLiteral("Song.cho"), QFileInfo(runningExport).fileName()};
    userFiles.sort();
    // Hidden files are listed as well, so a leftover backup or journal cannot escape the
    // comparison through its name.
    EXPECT_EQ(QDir(userFolder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), userFiles);
    // Two notes were written. The killed backup's must go along with its file, which leaves one.
    EXPECT_EQ(QDir(notes).entryList(QDir::Files).size(), 1) << "the running export's note";
}
