/*
 * Opens the song and setlist pickers over a small test library and works them by key and mouse as
 * a user would. Each test adds its songs first, starts the dialog as a task, lets the library
 * settle, and then reads the panel back as short strings that show titles, ticks and markers. The
 * task's answer is checked once the dialog has closed: an optional that holds the choice after a
 * confirm and is empty after Esc.
 */
#include "screens/library/library_pickers.h"

#include "screens/library/adaptive_search_field.h"
#include "screens/library/tiles/art_list_row.h"
#include "shell/widgets/library_empty_state.h"

#include "library_screen_fixture.h"
#include "support/started_task.h"
#include "support/widget_grab.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class LibraryPickersTest : public LibraryScreenFixture {
protected:
    // Looked up afresh on each call, so it turns null once the dialog has gone. The helpers below
    // dereference it unchecked and may be used only while a picker is open.
    SearchListPickerPanel *picker() const { return root.findChild<SearchListPickerPanel *>(); }
    QLineEdit *search() const { return picker()->searchField().lineEdit(); }
    QPushButton *button(const QString &name) const { return picker()->findChild<QPushButton *>(name); }

    // The titles of the listed rows, with "[x]" for a ticked box and "(on setlist)" for the marker.
    QStringList rows() const
    {
        QStringList shown;
        // A hidden list reads as no rows, so the tests see what the user sees and not rows left
        // behind an empty panel.
        KeyboardListNavigator &list = picker()->list();
        if (!list.isVisible())
            return shown;
        for (int i = 0; i < list.config().itemCount; ++i) {
            auto *row = qobject_cast<ArtListRow *>(list.itemWidget(i));
            // Positions without an ArtListRow are skipped, so the result can be shorter than
            // itemCount and its indexes need not match the list's.
            if (row == nullptr)
                continue;
            QString text = row->titleLabel()->text();
            // The tick is added before the setlist marker, so a row with both reads "Blue [x] (on
            // setlist)".
            if (auto *box = row->findChild<QCheckBox *>(); box != nullptr && box->isChecked())
                text += QStringLiteral(" [x]");
            if (row->findChild<QWidget *>(QStringLiteral("alreadyOnSetlist")) != nullptr)
                text += QStringLiteral(" (on setlist)");
            shown << text;
        }
        return shown;
    }

    QString emptyTitle() const
    {
        QWidget *empty = picker()->emptyPanel();
        if (empty == nullptr || !empty->isVisible())
            return {};
        // The first label with text is taken as the title. An empty result means no empty panel is
        // showing.
        for (QLabel *label : empty->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                return label->text();
        }
        return {};
    }
};

QStringList titlesOfSongs(const std::vector<SongSummary> &songs)
{
    QStringList titles;
    for (const SongSummary &song : songs)
        titles << song.title();
    return titles;
}

} // namespace

TEST_F(LibraryPickersTest, ASetlistHoldingEverySongShowsNoMatchesUntilAllAreShown)
{
    const Song a = addSong(QStringLiteral("Amber"));
    const Song b = addSong(QStringLiteral("Blue"), QStringLiteral("Joni"));
    // Both songs are passed as already on the setlist, so the picker starts with nothing to list
    // although the library holds two.
    StartedTask<std::optional<std::vector<SongSummary>>> picked(showSongPickerDialog(pickerServices(), bandId, {a.id(), b.id()}));
    settleLibrary();
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(emptyTitle(), "No matches");
    ASSERT_NE(button(QStringLiteral("showAllButton")), nullptr);
    EXPECT_EQ(button(QStringLiteral("showAllButton"))->text(), "Show all (2 on setlist)");
    EXPECT_FALSE(button(QStringLiteral("toggleAllButton"))->isEnabled()) << "nothing visible to select";
    EXPECT_FALSE(button(QStringLiteral("confirmButton"))->isEnabled());

    button(QStringLiteral("showAllButton"))->click();
    settle();
    EXPECT_EQ(rows(), (QStringList{"Amber (on setlist)", "Blue (on setlist)"}));
    EXPECT_EQ(button(QStringLiteral("showAllButton"))->text(), "Hide songs already on setlist");
    auto *second = qobject_cast<ArtListRow *>(picker()->list().itemWidget(1));
    // The click goes to the row widget itself, 4 pixels from its left edge at half its height, so
    // it tests the row and not its check box.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(4, second->height() / 2));
    settle();
    EXPECT_EQ(rows(), (QStringList{"Amber (on setlist)", "Blue [x] (on setlist)"}));
    EXPECT_EQ(button(QStringLiteral("confirmButton"))->text(), "Add (1)");
    saveWidgetGrab(root, QStringLiteral("song_picker"));

    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(picked.finish());
    ASSERT_TRUE(picked.value()->has_value());
    // Only the newly ticked song comes back; Amber was on the setlist but not ticked, so it is
    // left out. The first star reaches the optional answer, the second its songs.
    EXPECT_EQ(titlesOfSongs(**picked.value()), (QStringList{"Blue"}));
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(LibraryPickersTest, KeysSelectFromTheSearchFieldAndTheListAndConfirmKeepsHiddenChoicesInLibraryOrder)
{
    for (const char *title : {"Amber", "Blue", "Cobalt", "Crimson"})
        addSong(QString::fromLatin1(title));
    StartedTask<std::optional<std::vector<SongSummary>>> picked(showSongPickerDialog(pickerServices(), bandId, {}));
    settleLibrary();
    ASSERT_TRUE(search()->hasFocus()) << "the search field has the focus after the first frame";

    // Pressed twice to show that Ctrl+A selects and does not toggle. Clearing is left to the
    // button, whose text changes once all the songs are ticked.
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(rows(), (QStringList{"Amber [x]", "Blue [x]", "Cobalt [x]", "Crimson [x]"})) << "Ctrl+A twice keeps all";
    EXPECT_TRUE(search()->selectedText().isEmpty()) << "Ctrl+A never selects the search text";
    EXPECT_EQ(button(QStringLiteral("toggleAllButton"))->text(), "Clear selection");
    button(QStringLiteral("toggleAllButton"))->click();
    settle();
    EXPECT_EQ(rows(), (QStringList{"Amber", "Blue", "Cobalt", "Crimson"}));
    EXPECT_EQ(button(QStringLiteral("confirmButton"))->text(), "Add");

    // Enter in the search field ticks the highlighted song and the field keeps the focus.
    press(Qt::Key_Return);
    EXPECT_EQ(rows().value(0), "Amber [x]");
    EXPECT_TRUE(search()->hasFocus());

    // Down moves the highlight and the focus to the list, where Space ticks.
    press(Qt::Key_Down);
    EXPECT_EQ(picker()->list().selectedIndex(), 1);
    // The focus may sit on the list or on a widget inside it, and either counts.
    EXPECT_TRUE(picker()->list().hasFocus() || picker()->list().isAncestorOf(QApplication::focusWidget()));
    press(Qt::Key_Space);
    EXPECT_EQ(rows().value(1), "Blue [x]");
    EXPECT_EQ(button(QStringLiteral("confirmButton"))->text(), "Add (2)");

    // Amber and Blue hidden by a query are still returned, in library order.
    search()->setFocus();
    typeKeys(QStringLiteral("cr"));
    EXPECT_EQ(rows(), (QStringList{"Crimson"}));
    // Ticks Crimson, the one song left by "cr". Together with the hidden Amber and Blue that makes
    // three songs, though only one row is showing.
    press(Qt::Key_Return);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(picked.finish());
    ASSERT_TRUE(picked.value()->has_value());
    EXPECT_EQ(titlesOfSongs(**picked.value()), (QStringList{"Amber", "Blue", "Crimson"}));
}

TEST_F(LibraryPickersTest, AClickOnARowKeptAcrossASearchTicksItsOwnSong)
{
    for (const char *title : {"Amber", "Blue", "Cobalt", "Crimson"})
        addSong(QString::fromLatin1(title));
    StartedTask<std::optional<std::vector<SongSummary>>> picked(showSongPickerDialog(pickerServices(), bandId, {}));
    settleLibrary();
    typeKeys(QStringLiteral("cr"));
    settle();
    ASSERT_EQ(rows(), (QStringList{"Crimson"}));
    // The query moves Crimson from index 3 to index 0. A row that still acted on its old position,
    // or on the song first listed at 0, would not tick Crimson.
    auto *row = qobject_cast<ArtListRow *>(picker()->list().itemWidget(0));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, row->height() / 2));
    settle();
    EXPECT_EQ(rows(), (QStringList{"Crimson [x]"}));
    row->findChild<QCheckBox *>()->click();
    settle();
    EXPECT_EQ(rows(), (QStringList{"Crimson"})) << "its box unticks it again";
    // The query is still in the field here; the tests that leave it empty close the picker with a
    // single Esc.
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
    picked.finish();
}

TEST_F(LibraryPickersTest, ThePanelShrinksToTheNarrowWindowAndEscClosesWithNothing)
{
    root.resize(400, 600);
    settle();
    StartedTask<std::optional<std::vector<SongSummary>>> picked(showSongPickerDialog(pickerServices(), bandId, {}));
    settleLibrary();
    // In a window 400 wide the panel takes 376, which leaves 24 for both sides together.
    EXPECT_EQ(picker()->width(), 376);
    EXPECT_EQ(emptyTitle(), "No songs in the library");
    // No songs were passed as already on a setlist, so there is nothing to reveal and the button
    // is not created.
    EXPECT_EQ(button(QStringLiteral("showAllButton")), nullptr);
    press(Qt::Key_Escape);
    ASSERT_TRUE(picked.finish());
    EXPECT_FALSE(picked.value()->has_value());
}

TEST_F(LibraryPickersTest, TheSetlistPickerListsTheLatestFirstAndEnterChoosesOnlyAHighlightedSetlist)
{
    const Song song = addSong(QStringLiteral("Intro"));
    addSetlist(QStringLiteral("Alpha"), {song.id(), QStringLiteral("break:Pause")});
    // Makes Breaks the later setlist. Latest first then gives Breaks before Alpha, the reverse of
    // alphabetical order, so the two orders cannot be confused.
    clock.advance(std::chrono::seconds(5));
    addSetlist(QStringLiteral("Breaks"), {QStringLiteral("break:One")});
    StartedTask<std::optional<Setlist>> picked(showAddToSetlistDialog(pickerServices(), bandId));
    settleLibrary();
    EXPECT_EQ(rows(), (QStringList{"Breaks", "Alpha"}));
    auto *row = qobject_cast<ArtListRow *>(picker()->list().itemWidget(0));
    QStringList subtitles;
    for (QLabel *label : row->findChildren<QLabel *>())
        subtitles << label->text();
    // Breaks holds one "break:" entry and no song id, and such entries are not counted as songs.
    EXPECT_TRUE(subtitles.contains(QStringLiteral("0 songs"))) << subtitles.join(", ").toStdString();

    typeKeys(QStringLiteral("zz"));
    EXPECT_EQ(emptyTitle(), "No matches");
    press(Qt::Key_Return);
    EXPECT_FALSE(picked.done()) << "Enter without a highlighted setlist does nothing";
    // Without this the next keys would extend the query to "zzalp", which matches neither setlist.
    search()->clear();
    typeKeys(QStringLiteral("alp"));
    press(Qt::Key_Return);
    ASSERT_TRUE(picked.finish());
    ASSERT_TRUE(picked.value()->has_value());
    EXPECT_EQ((*picked.value())->name(), "Alpha");
}

TEST_F(LibraryPickersTest, TheSetlistsPickerAnswersWithTheChosenSongsIdsOrNoneWhenClosed)
{
    const Song a = addSong(QStringLiteral("Amber"));
    const Song b = addSong(QStringLiteral("Blue"));
    StartedTask<std::optional<QStringList>> picked(showSongIdPickerDialog(pickerServices(), bandId, {}));
    settleLibrary();
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(picked.finish());
    // This picker answers with ids instead of song summaries, again in library order.
    EXPECT_EQ(*picked.value(), (QStringList{a.id(), b.id()}));

    StartedTask<std::optional<QStringList>> closed(showSongIdPickerDialog(pickerServices(), bandId, {}));
    settleLibrary();
    press(Qt::Key_Escape);
    ASSERT_TRUE(closed.finish());
    // Closing gives nullopt and not an empty list, so a caller can tell a cancelled picker from a
    // choice.
    EXPECT_EQ(*closed.value(), std::nullopt);
}
