/*
 * Builds the services that library pages and pickers take, over one in-memory database, the
 * shell's clock, and in-memory or recording fakes. SetUp stores a band, tests add songs and
 * setlists through the repositories, and the pages built from the service bundles read that same
 * data. Writes reach an open page through watched queries, so the add helpers settle before they
 * return, and a test that writes directly has to call settleLibrary() before it checks the page.
 */
#pragma once

#include "data/art/folder_art_disk_cache.h"
#include "data/db/app_database.h"
#include "data/repository/band_repository.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "data/sqlite_repositories.h"
#include "screen_models/art/artwork_downloads.h"
#include "screen_models/art/artwork_images.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screens/library/library_page_services.h"
#include "screens/library/library_pickers.h"
#include "screens/reference/reference_players.h"
#include "settings/config/env.h"

#include "fakes/fake_directory_dialog.h"
#include "fakes/memory_preference_store.h"
#include "fakes/recording_song_openers.h"
#include "settings/library_art_size.h"
#include "shell/home/band_scope.h"

#include "support/event_loop.h"
#include "support/shell_fixture.h"

#include <QTemporaryDir>

// The shell over an in-memory library of one band, with the artwork services the library pages draw with.
class LibraryScreenFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // bandId is empty until this line, so nothing built in a field initialiser may depend on
        // it.
        bandId = awaitTask(repositories.bands().create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), QStringLiteral("u"))).id();
    }

    Song addSong(const QString &title, const QString &artist = {})
    {
        Song song = awaitTask(repositories.songs().create(
            NewSong{.bandId = bandId, .updatedBy = QStringLiteral("u"), .details = {.title = title, .artist = artist}}));
        settleLibrary();
        return song;
    }

    Setlist addSetlist(const QString &name, const QStringList &songIds)
    {
        Setlist setlist = awaitTask(repositories.setlists().create(bandId, newSetlistEntriesAfter(0, songIds), name, QStringLiteral("u")));
        settleLibrary();
        return setlist;
    }

    // Types lower-case letters and spaces as key presses at the window.
    void typeKeys(const QString &text)
    {
        // Qt's codes for the letter keys equal the upper-case character codes, so 'a' goes out as
        // 'A', 0x41, which is Qt::Key_A.
        for (QChar c : text)
            press(c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode()));
    }

    // Lets the watched queries that a write started deliver their values.
    void settleLibrary()
    {
        // Each round sends an empty unit of work through the database and then lets the event loop
        // run. Repeating it gives a query that is started by a delivered value its turn too.
        for (int i = 0; i < 3; ++i) {
            awaitTask(database->run([](DbSession &) {}));
            settle();
        }
    }

    LibraryPickerServices pickerServices()
    {
        return LibraryPickerServices{PickerHost{pages(), pages(), keys, clock}, repositories, SongArtworkServices{images, generated}, nullptr};
    }

    // What a library page is built over; the rights follow `scope`.
    LibraryPageServices pageServices() { return pageServices(repositories); }
    LibraryPageServices pageServices(Repositories &library)
    {
        // The capture called root is a copy of the temporary directory's path; inside the lambda
        // it hides the shell's root used a few arguments earlier.
        return LibraryPageServices{library, identity, &scope, pages(), root.messages(), pendingUndo, keys, screenServices(), clock,
                                   artSize, SongArtworkServices{images, generated}, nullptr, directories,
                                   [root = data.path()]() -> Task<QString> { co_return root; }, nullptr, nullptr, nullptr, openers, players,
                                   std::nullopt};
    }

    // Members built from others come after them: repositories after database and identity, images
    // after disk and downloads, artSize after preferences. Moving one up would hand it an object
    // not yet constructed.
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    FolderArtDiskCache disk{clock};
    ArtworkDownloads downloads{clock, Env::dev};
    ArtworkImages images{disk, downloads};
    GeneratedArtPixmaps generated{ArtHues{210, 30}};
    QString bandId;
    QTemporaryDir data;
    MemoryPreferenceStore preferences;
    LibraryArtSizeController artSize{preferences, 5, true};
    // Pages get its address, so a right set after a page was built still reaches that page.
    ValueHolder<BandScope> scope;
    FakeDirectoryDialog directories;
    RecordingSongOpeners openers;
    RecordingReferencePlayers players;
};
