#pragma once

#include "data/db/app_database.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/settings_repository.h"
#include "data/repository/song_repository.h"
#include "data/sqlite_repositories.h"
#include "support/event_loop.h"
#include "support/shell_fixture.h"

// The shell over an in-memory library of one band, for the pages that show its songs.
class LibraryShellFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        bandId = awaitTask(repositories.bands().create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), QStringLiteral("u"))).id();
    }
    // Closing a page starts its pending save: let it land before the library goes.
    void TearDown() override
    {
        ShellFixture::TearDown();
        settleLibrary();
    }

    Song addSong(const QString &title, const QString &chart, std::optional<QString> key = std::nullopt, std::optional<qint64> tempo = std::nullopt)
    {
        NewSong song{.bandId = bandId, .updatedBy = QStringLiteral("u"), .details = {.title = title, .artist = QStringLiteral("Artist")}};
        song.details.chordproBody = chart;
        song.details.songKey = std::move(key);
        song.details.tempo = tempo;
        Song created = awaitTask(repositories.songs().create(song));
        settleLibrary();
        return created;
    }

    // Lets the watched queries that a write started deliver their values.
    void settleLibrary()
    {
        for (int i = 0; i < 3; ++i) {
            awaitTask(database->run([](DbSession &) {}));
            settle();
        }
    }
    // Moves virtual time on, then lets the writes it started land.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settleLibrary();
    }

    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    QString bandId;
};
