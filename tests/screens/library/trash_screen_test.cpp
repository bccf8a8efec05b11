/*
 * Puts songs and setlists into the trash through the fixture's repositories, moves the fixture's
 * clock, then opens the trash screen and reads what its rows, search, keys and messages do. Ages
 * come from the gap between the deletion and the opening, so the order of trashing, advancing the
 * clock and pushing the screen matters in each test. Local and cloud bands are compared because
 * they differ in how long items stay and in whether a purge goes through. Two tests also save a
 * picture of the window.
 */
#include "screens/library/trash_screen.h"

#include "screen_models/library/trash_model.h"

#include "screens/library/adaptive_search_field.h"
#include "screens/library/library_browser_scaffold.h"
#include "screens/library/tiles/library_tile_grid.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/library_tile_buttons.h"

#include "layout/layout_check.h"
#include "library_screen_fixture.h"
#include "shell/keyboard/shortcuts_help_dialog.h"
#include "support/started_task.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class TrashScreenTest : public LibraryScreenFixture {
protected:
    // Settles before returning, because callers read the body name and the items straight away and
    // the list needs its songs loaded by then.
    TrashScreen *pushTrash(const QString &band)
    {
        auto *screen = new TrashScreen(pageServices(), band);
        screen->setObjectName(QStringLiteral("trash"));
        pushPage(screen);
        settleLibrary();
        return screen;
    }

    // Returns the id of a band the screen treats as a cloud one: it keeps its trash for 365 days,
    // against 90 for the fixture's own band.
    QString cloudBand()
    {
        return awaitTask(repositories.bands().create(QStringLiteral("Cloud Band"), QStringLiteral("AB12CD"), QStringLiteral("u"))).id();
    }

    // The deletion is stamped with the clock's present time, so a test advances the clock after
    // this call to age the song. The returned song was read before the deletion; its id is still
    // good for looking the row up later.
    Song trashedSongIn(const QString &band, const QString &title, const QString &artist = {})
    {
        Song song = awaitTask(repositories.songs().create(
            NewSong{.bandId = band, .updatedBy = QStringLiteral("u"), .details = {.title = title, .artist = artist}}));
        awaitTask(repositories.songs().softDelete(song.id(), QStringLiteral("u")));
        settleLibrary();
        return song;
    }

    // Plain labels come first and elided ones after them, so the order isn't the one on screen.
    // Callers join the texts and look for a part.
    QStringList shownTexts(QWidget *item) const
    {
        QStringList texts;
        for (QLabel *label : item->findChildren<QLabel *>())
            texts << label->text();
        for (ElidedLabel *label : item->findChildren<ElidedLabel *>())
            texts << label->text();
        return texts;
    }
};

} // namespace

TEST_F(TrashScreenTest, AgesCountOnTheClockAndTheCloudRetentionReplacesTheDefault)
{
    TrashScreen *empty = pushTrash(bandId);
    EXPECT_EQ(empty->bodyName(), "trashEmpty");
    pages().remove(empty);

    trashedSongIn(bandId, QStringLiteral("Intro"));
    // 72 hours make "3d ago", and the default of 90 days less 3 leaves "87d left".
    clock.advance(std::chrono::hours(24 * 3));
    TrashScreen *local = pushTrash(bandId);
    ASSERT_EQ(local->bodyName(), "trashGrid");
    local->grid().resize(1000, 600); // rows or tiles, whatever the art size
    settle();
    QWidget *item = local->grid().navigator()->itemWidget(0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(shownTexts(item).join("|").contains("3d ago - 87d left")) << shownTexts(item).join("|").toStdString();
    pages().remove(local);

    const QString cloud = cloudBand();
    // Trashed after the clock moved, so this song's age is 0 days and the whole 365 are left.
    trashedSongIn(cloud, QStringLiteral("Outro"));
    TrashScreen *remote = pushTrash(cloud);
    EXPECT_EQ(remote->retentionDays(), 365);
    QWidget *cloudItem = remote->grid().navigator()->itemWidget(0);
    ASSERT_NE(cloudItem, nullptr);
    EXPECT_TRUE(shownTexts(cloudItem).join("|").contains("today - 365d left"));
}

TEST_F(TrashScreenTest, TheSearchFindsTitlesNotArtistsAndRestoreBringsAnItemBack)
{
    trashedSongIn(bandId, QStringLiteral("Intro"));
    // Carries the searched word as its artist. A search that also looked at artists would find two
    // items instead of one.
    trashedSongIn(bandId, QStringLiteral("Outro"), QStringLiteral("Intro"));
    TrashScreen *screen = pushTrash(bandId);
    screen->scaffold().searchField().lineEdit()->setText(QStringLiteral("intro"));
    settle();
    ASSERT_EQ(screen->visibleItems().size(), 1u);
    EXPECT_EQ(trashItemName(screen->visibleItems()[0]), "Intro");

    // The list takes the focus so that Return acts on its highlighted item and not on the search
    // field.
    screen->grid().navigator()->setFocus();
    press(Qt::Key_Return);
    settleLibrary();
    EXPECT_EQ(root.messages().currentText(), "Restored \"Intro\"");
    // The search text is still there and "Outro" is still in the trash, so the body reports no
    // matches rather than an empty trash.
    EXPECT_EQ(screen->bodyName(), "trashNoMatches");
}

TEST_F(TrashScreenTest, OpenedItsKeysActOnTheListThatReplacedTheEmptyPanel)
{
    trashedSongIn(bandId, QStringLiteral("Intro"));
    // There is no setFocus() in this test: the screen itself has to hand the focus to the list, or
    // Return would restore nothing.
    TrashScreen *screen = pushTrash(bandId);
    ASSERT_EQ(screen->bodyName(), "trashGrid");
    EXPECT_EQ(QApplication::focusWidget(), screen->grid().navigator());
    press(Qt::Key_Return);
    settleLibrary();
    EXPECT_EQ(root.messages().currentText(), "Restored \"Intro\"");
}

TEST_F(TrashScreenTest, WithTheSetlistRightOnlySongsHaveNoControlsAndStay)
{
    trashedSongIn(bandId, QStringLiteral("Intro"));
    const Setlist setlist = addSetlist(QStringLiteral("Friday"), {});
    awaitTask(repositories.setlists().softDelete(setlist.id(), QStringLiteral("u")));
    // The first flag is the right to change songs, the second the right to change setlists.
    scope.set(BandScope{false, true});
    TrashScreen *screen = pushTrash(bandId);
    screen->grid().resize(1000, 600);
    settle();
    ASSERT_EQ(screen->visibleItems().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        QWidget *item = screen->grid().navigator()->itemWidget(i);
        ASSERT_NE(item, nullptr);
        // The test doesn't count on the order of the two items; it asks each one what it is. A
        // setlist row has 2 icon buttons, a song row none.
        const bool song = isTrashedSong(screen->visibleItems()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(item->findChildren<LibraryTileIconButton *>().size(), song ? 0 : 2) << i;
    }
    const TrashedItem song = isTrashedSong(screen->visibleItems()[0]) ? screen->visibleItems()[0] : screen->visibleItems()[1];
    // Called directly because the song's row has no button to press. The screen must refuse by
    // itself, and without a message.
    awaitTask(plainTask(screen->restore(song)));
    settleLibrary();
    EXPECT_EQ(screen->visibleItems().size(), 2u) << "the song stays in the trash";
    EXPECT_EQ(root.messages().currentText(), "");
}

TEST_F(TrashScreenTest, APendingDeletionInACloudBandIsNotPurgedAndALocalOneIs)
{
    const QString cloud = cloudBand();
    const Song pending = trashedSongIn(cloud, QStringLiteral("X"));
    TrashScreen *remote = pushTrash(cloud);
    identity.markAuthResolved();
    // Both passes act on the same song, which works because the refused purge of the first pass
    // leaves it in place.
    for (const bool signedIn : {true, false}) {
        identity.setUid(signedIn ? std::optional<QString>(QStringLiteral("uid-1")) : std::nullopt);
        // Started but not awaited: the purge stops at its confirmation, which the Return below
        // answers. Awaiting it here would wait for a key that is never pressed.
        StartedTask<void> purge(plainTask(remote->confirmAndPurge(remote->visibleItems()[0])));
        settle();
        press(Qt::Key_Return);
        ASSERT_TRUE(purge.finish());
        EXPECT_EQ(root.messages().currentText(),
                  signedIn ? "Still syncing \"X\" - try again shortly" : "Sign in to finish deleting \"X\" from your band");
    }
    // getById() also finds songs in the trash, so a value here means the row was not erased.
    EXPECT_TRUE(awaitTask(repositories.songs().getById(pending.id())).has_value());
    pages().remove(remote);

    const Song local = trashedSongIn(bandId, QStringLiteral("Y"));
    TrashScreen *screen = pushTrash(bandId);
    StartedTask<void> purge(plainTask(screen->confirmAndPurge(screen->visibleItems()[0])));
    settle();
    press(Qt::Key_Return);
    ASSERT_TRUE(purge.finish());
    EXPECT_FALSE(awaitTask(repositories.songs().getById(local.id())).has_value());
    settleLibrary();
    EXPECT_EQ(screen->bodyName(), "trashEmpty");
}

TEST_F(TrashScreenTest, TrashedSongsAndSetlistsShowDimmedWithTheirAges)
{
    root.resize(1600, 1000);
    trashedSongIn(bandId, QStringLiteral("Harbour Lights"), QStringLiteral("The Night Owls"));
    clock.advance(std::chrono::hours(24 * 12));
    trashedSongIn(bandId, QStringLiteral("Intro"));
    const Setlist setlist = addSetlist(QStringLiteral("Friday Late"), {});
    awaitTask(repositories.setlists().softDelete(setlist.id(), QStringLiteral("u")));
    clock.advance(std::chrono::hours(5));
    TrashScreen *screen = pushTrash(bandId);
    ASSERT_EQ(screen->visibleItems().size(), 3u);
    // The setlist was deleted last, after both songs.
    EXPECT_EQ(trashItemName(screen->visibleItems()[0]), "Friday Late") << "the latest first";
    clock.advance(std::chrono::seconds(1));
    saveWidgetGrab(root, QStringLiteral("trash_1600x1000"));
}

// F1 on Recently Deleted at 1400x900: the help's header shows its whole title beside the long
// screen name, with nothing cut or laid over anything else.
TEST_F(TrashScreenTest, TheHelpShowsItsWholeTitleBesideTheScreensName)
{
    root.resize(1400, 900);
    pushTrash(QStringLiteral("b1"));
    press(Qt::Key_F1);
    ShortcutsHelpDialog *help = openHelp();
    ASSERT_NE(help, nullptr);
    settle();
    EXPECT_EQ(help->findChild<QLabel *>(QStringLiteral("screenPill"))->text(), QStringLiteral("Recently Deleted"));
    // Each fault is reported as its own non-fatal failure, so one run lists them all and the
    // picture below is still saved.
    for (const LayoutFault &fault : layoutFaults(*help, {}))
        ADD_FAILURE() << describe(fault).toStdString();
    saveWidgetGrab(root, QStringLiteral("recently_deleted_help_1400"));
}
