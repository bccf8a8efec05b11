/*
 * Supplies the setlist page tests with a library shell, an artwork pipeline, a fake print service
 * and openers that only record. A test seeds songs and setlists through the helpers, which wait
 * for the repository and let the library settle, then builds a page from services(). That bundle
 * is made from the fixture's own members, so what a page does can be read back from them
 * afterwards. The prompt and dialog helpers find their widgets by object name under root, so the
 * matching prompt or dialog has to be open first.
 */
#pragma once

#include "data/art/folder_art_disk_cache.h"
#include "data/repository/setlist_repository.h"
#include "fakes/fake_print_service.h"
#include "fakes/memory_preference_store.h"
#include "screen_models/art/artwork_downloads.h"
#include "screen_models/art/artwork_images.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screen_models/setlist/setlist_play_context.h"
#include "screens/setlist/setlist_screen_services.h"
#include "screens/setlist/setlist_song_openers.h"
#include "settings/config/env.h"
#include "settings/library_art_size.h"
#include "settings/setlist_read_state.h"
#include "support/library_shell_fixture.h"

#include <QLineEdit>
#include <QPushButton>

// Records which songs of which set were handed to the chart view and the stage.
struct RecordingSongOpeners final : SetlistSongOpeners {
    struct Opened {
        QString page;
        QString songId;
        std::optional<SetlistPlayContext> context;
    };
    // Chart and stage share this one list in call order, so a test can check the sequence across
    // both kinds.
    std::vector<Opened> opened;

    void openChartView(QWidget *, const Song &song, const SetlistPlayContext &playContext) override
    {
        opened.push_back({QStringLiteral("chart"), song.id(), playContext});
    }
    void openStage(QWidget *, const Song &song, const SetlistPlayContext &playContext) override
    {
        opened.push_back({QStringLiteral("stage"), song.id(), playContext});
    }
};

// The shell over an in-memory library of one band, with everything the setlist pages are built with.
class SetlistScreenFixture : public LibraryShellFixture {
protected:
    // Hides the base class method of the same name; the base's second argument is always passed as
    // an empty string here.
    Song addSong(const QString &title, std::optional<QString> key = std::nullopt, std::optional<qint64> tempo = std::nullopt)
    {
        return LibraryShellFixture::addSong(title, QString(), std::move(key), tempo);
    }
    Setlist addSetlist(const QString &name, std::vector<SetlistEntry> entries)
    {
        // The caller gets what create() returned; use stored() to see the setlist after later
        // edits.
        Setlist setlist = awaitTask(repositories.setlists().create(bandId, std::move(entries), name, QStringLiteral("u")));
        settleLibrary();
        return setlist;
    }
    // The id must exist in the repository, because the result is dereferenced unchecked.
    Setlist stored(const QString &id) { return *awaitTask(repositories.setlists().getById(id)); }

    SetlistScreenServices services()
    {
        // The values are matched by position. The bundle holds the address of scope, so it must
        // not be used once the fixture is gone.
        return SetlistScreenServices{repositories, identity, reads, &scope, keys, screenServices(), pages(), root.messages(),
                                     pendingUndo, clock, artSize, nullptr, SongArtworkServices{images, generated}, nullptr,
                                     std::nullopt, printService, openers, pickSongs};
    }

    // The open text prompt's field, answered with the text and confirmed.
    void answerPrompt(const QString &text)
    {
        auto *field = root.findChild<QLineEdit *>(QStringLiteral("promptField"));
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(field, nullptr) << "no prompt open";
        // Replaces any text the prompt was opened with, rather than adding to it.
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
        settleLibrary();
    }
    QString promptText() const
    {
        auto *field = root.findChild<QLineEdit *>(QStringLiteral("promptField"));
        // The marker keeps a missing prompt distinct from an open one with an empty field.
        return field != nullptr ? field->text() : QStringLiteral("<no prompt>");
    }
    void confirmDialog()
    {
        auto *confirm = root.findChild<QPushButton *>(QStringLiteral("confirmButton"));
        ASSERT_NE(confirm, nullptr);
        confirm->click();
        settleLibrary();
    }

    SetlistReadRecorder reads{repositories.settings()};
    ValueHolder<BandScope> scope;
    // Declaration order counts from here on: artSize is built from preferences, and images from
    // disk and downloads, so each must follow what it uses.
    MemoryPreferenceStore preferences;
    LibraryArtSizeController artSize{preferences, 0, true};
    FolderArtDiskCache disk{clock};
    ArtworkDownloads downloads{clock, Env::dev};
    ArtworkImages images{disk, downloads};
    GeneratedArtPixmaps generated{ArtHues{210, 30}};
    FakePrintService printService;
    RecordingSongOpeners openers;
    SetlistSongPicker pickSongs;
};
