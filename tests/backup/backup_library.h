/*
 * Builds a working library on disk for backup tests: a real database file, the repositories and
 * snapshot service over it, and a backup service whose store is in memory. Members are initialised
 * from top to bottom and each uses those above it, so their order is part of the design. Tests
 * fill the library through the helpers, drive the service, then read back the store's counters or
 * the song titles.
 */
#pragma once

#include "backup/cloud_backup_service.h"
#include "backup/device_identity.h"
#include "data/db/app_database.h"
#include "data/repository/band_repository.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/song_repository.h"
#include "data/snapshot/library_snapshot_service.h"
#include "data/sqlite_repositories.h"
#include "fakes/memory_backup_store.h"
#include "fakes/virtual_clock.h"
#include "library_files.h"
#include "settings/band_state.h"
#include "support/event_loop.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// A library file in a temporary data directory with the cloud backup service over it, its
// backups kept in memory. This device is "this-device", named "Gig-Laptop".
struct BackupLibrary {
    // Declared first so that it is destroyed last: the folder is deleted only after everything
    // that uses files in it is gone.
    QTemporaryDir temp;
    QString dataDir = QDir(temp.path()).filePath(QStringLiteral("data"));
    QString libraryPath = QDir(dataDir).filePath(QStringLiteral("stagequire.sqlite"));
    VirtualClock clock{1'772'700'000'000};
    LocalIdentity identity;
    std::unique_ptr<AppDatabase> database = openDatabase();
    SqliteRepositories repositories{*database, clock, identity};
    LibrarySnapshotService snapshots{*database, clock, [dir = dataDir]() -> Task<QString> { co_return dir; },
                                     [path = libraryPath]() -> Task<QString> { co_return path; }};
    UnsyncedBandsController unsynced;
    DeviceIdentity device{repositories.settings(), [] { return QStringLiteral("this-device"); },
                          [] { return QStringLiteral("Gig-Laptop"); }, [] { return quint16(0x0a3f); }};
    MemoryBackupStore store;
    // Counts calls of the callback given to the service below; a restore is expected to make one.
    int tourArtBackfills = 0;
    CloudBackupService service{CloudBackupService::Services{device, store, repositories, snapshots, unsynced, clock,
                                                            [this]() -> Task<int> {
                                                                ++tourArtBackfills;
                                                                co_return 0;
                                                            }},
                               QDir(temp.path()).filePath(QStringLiteral("scratch"))};

    // The body runs before any member is destroyed, so the database closes while the services over
    // it still exist.
    ~BackupLibrary() { awaitTask(database->close()); }

    // Runs during member initialisation, so it may use only what is declared above the database:
    // the paths and the clock.
    std::unique_ptr<AppDatabase> openDatabase()
    {
        QDir().mkpath(dataDir);
        return databaseAt(libraryPath, clock);
    }

    Band band(const QString &name, const QString &code = QStringLiteral("LOCAL1"))
    {
        return awaitTask(repositories.bands().create(name, code, QStringLiteral("local-user")));
    }

    // Numbering restarts at 0 on each call, so a second call for the same band repeats titles: 2
    // then 3 songs give Song 0 and Song 1 twice and Song 2 once.
    void songs(const Band &band, int count)
    {
        for (int i = 0; i < count; ++i)
            awaitTask(repositories.songs().create({.bandId = band.id(),
                                                   .updatedBy = QStringLiteral("local-user"),
                                                   .details = {.title = QStringLiteral("Song %1").arg(i),
                                                               .artist = QStringLiteral("Artist"),
                                                               .chordproBody = QStringLiteral("[C]line %1").arg(i)}}));
    }

    QStringList songTitles(const Band &band)
    {
        QStringList titles;
        for (const SongSummary &song : awaitTask(firstValue(repositories.songs().watchAllSummaries(band.id()))))
            titles << song.title();
        // Sorting makes comparisons independent of the order the query returns. It is a text sort,
        // so Song 10 comes before Song 2.
        titles.sort();
        return titles;
    }
};
