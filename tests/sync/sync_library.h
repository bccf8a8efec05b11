#pragma once

#include "data/db/app_database.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "fakes/virtual_clock.h"
#include "records/sync_field_maps.h"
#include "support/event_loop.h"

#include <QTemporaryDir>
#include <memory>

// One device's library for sync tests: real repositories and sync stores over an SQLite library
// (in memory, or a file that can be closed and opened again), on the test's virtual clock.
struct SyncLibrary {
    // How a run that replays a schedule has its database work done and names new rows; by
    // default the worker thread and random ids.
    struct Replay {
        AppDatabase::UnitRunner runner;
        RowIdSource newId;
    };

    // In memory.
    SyncLibrary(VirtualClock &clock, LocalIdentity &identity)
        : clock(clock), identity(identity), database(AppDatabase::inMemory(clock)),
          repositories(std::make_unique<SqliteRepositories>(*database, clock, identity))
    {
    }

    // In a file of the folder, which outlives the library.
    SyncLibrary(VirtualClock &clock, LocalIdentity &identity, const QString &file, const Replay &replay = {})
        : clock(clock), identity(identity), database(std::make_unique<AppDatabase>(fileLocation(file), clock, replay.runner)),
          repositories(std::make_unique<SqliteRepositories>(*database, clock, identity, replay.newId ? replay.newId : RowIdSource(newUuid)))
    {
    }

    // Closed first, as the application closes it: work still waiting on the database (a
    // conflicted copy under way) ends during the close and must find its repositories alive.
    ~SyncLibrary()
    {
        awaitTask(database->close());
        repositories.reset();
    }

    static std::function<Task<QString>()> fileLocation(QString file)
    {
        return [file]() -> Task<QString> { co_return file; };
    }

    // Waits for the database work queued so far and delivers what it posted.
    void drain()
    {
        awaitTask(database->run([](DbSession &) {}));
        processPendingEvents();
    }

    Song song(const QString &id) { return *awaitTask(repositories->songs().getById(id)); }
    Json songFields(const QString &id) { return songToFields(song(id)); }

    VirtualClock &clock;
    LocalIdentity &identity;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<SqliteRepositories> repositories;
};
