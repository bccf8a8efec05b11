/*
 * Lets a test store songs, open the chart page on them and read back what the page wrote. Set-up
 * creates the band that each added song belongs to, and opening a page bundles the repositories,
 * clock and shell parts into the services it needs. Database answers arrive through the event
 * loop, so the helpers that add a song, move time or open a page settle the library before they
 * return.
 */
#pragma once

#include "db/app_database.h"
#include "db/repositories/sqlite_repositories.h"
#include "fakes/recording_song_local_edit.h"
#include "repository/band_repository.h"
#include "repository/local_identity.h"
#include "repository/settings_repository.h"
#include "repository/song_repository.h"
#include "support/event_loop.h"
#include "support/shell_fixture.h"
#include "ui/chart_view/chart_view_screen.h"
#include "ui/chart_view/chart_control_row.h"

// A local edit that fails the way a broken database would.
class FailingSongLocalEdit final : public SongLocalEdit {
public:
    Task<Song> updateLocalEdit(Song, Song) override
    {
        // The co_return below is never reached, but it makes this function a coroutine: the
        // exception goes to the task's promise instead of being thrown straight at the caller.
        throw StateError(QStringLiteral("disk gone"));
        co_return Song({});
    }
};

// The shell over an in-memory library of one band, with the chart page's services.
class ChartViewFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        bandId = awaitTask(repositories.bands().create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), QStringLiteral("u"))).id();
    }
    // The shell goes first; the library is then drained while the database and repositories, which
    // are members here, are still alive.
    void TearDown() override
    {
        ShellFixture::TearDown();
        settleLibrary();
    }

    Song addSong(const QString &title, const QString &chart, std::optional<QString> key = std::nullopt, std::optional<qint64> tempo = std::nullopt)
    {
        NewSong song{QStringLiteral("Artist"), bandId, title, QStringLiteral("u")};
        song.chordproBody = chart;
        song.songKey = std::move(key);
        song.tempo = tempo;
        Song created = awaitTask(repositories.songs().create(song));
        settleLibrary();
        return created;
    }
    // The song must exist: the result is dereferenced without a check.
    Song stored(const QString &id) { return *awaitTask(repositories.songs().getById(id)); }
    std::optional<QString> setting(const char *key) { return awaitTask(repositories.settings().get(QString::fromLatin1(key))); }

    void settleLibrary()
    {
        // Each round awaits an empty database job and then runs the event loop, so work started by
        // one round's answers gets another round. A chain of calls longer than that may still be
        // unfinished.
        for (int i = 0; i < 3; ++i) {
            awaitTask(database->run([](DbSession &) {}));
            settle();
        }
    }
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settleLibrary();
    }

    // Without an edit the page gets the recording one. Seams and memberStores set before open()
    // are part of the bundle, which is built anew on each call.
    ChartViewScreen::Services services(SongLocalEdit *edit = nullptr)
    {
        return ChartViewScreen::Services{screenServices(), root.messages(), root.pages(), clock, repositories, edit ? *edit : localEdit, identity, &scope,
                                         buildAppTheme(AppThemeChoice::backstage), nullptr, std::nullopt, seams, nullptr, memberStores};
    }
    ChartViewScreen *open(ChartViewArguments arguments, SongLocalEdit *edit = nullptr)
    {
        auto *screen = new ChartViewScreen(std::move(arguments), services(edit));
        pushPage(screen);
        screen->setFocus();
        settleLibrary();
        return screen;
    }
    ChartControlRow *row(ChartViewScreen *screen) { return screen->controlRow(); }

    // Declared in the order of use: the repositories are built on the database, and the recording
    // edit on the song repository.
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    RecordingSongLocalEdit localEdit{repositories.songs()};
    ValueHolder<BandScope> scope;
    ChartViewSeams seams;
    std::function<std::unique_ptr<RemoteMemberStore>()> memberStores;
    QString bandId;
};
