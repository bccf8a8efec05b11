/*
 * Checks the rules behind the dialogs that pick songs or a setlist, without opening a dialog. The
 * song tests share one small library: a filter decides which songs are visible, the selection is
 * changed through those visible songs, and the result is read back against the whole library. The
 * setlist test covers the name filter and the song count, and the last test the width of the
 * dialog.
 */
#include "screen_models/library/picker_models.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

SongSummary pickerSong(const QString &id, const QString &title, const QString &artist = {})
{
    return SongSummary({.id = id, .title = title, .artist = artist});
}

QStringList idsOf(const std::vector<SongSummary> &songs)
{
    QStringList ids;
    for (const SongSummary &song : songs)
        ids << song.id();
    return ids;
}

// The order of this vector is the library order that results are compared with. Song 2 has no
// artist, and song 3 needs lower-casing beyond ASCII.
const std::vector<SongSummary> kPickerSongs{pickerSong("1", "Harbour Lights", "The Night Owls"), pickerSong("2", "Intro"),
                                            pickerSong("3", "Ölsong", "Åse")};

} // namespace

TEST(SongPickerFilter, MatchesTitleSpaceArtistAndHidesSongsOnTheSetlistUnlessAllAreShown)
{
    struct Case {
        QString query;
        QSet<QString> excluded;
        bool showAll;
        QStringList ids;
    };
    const std::vector<Case> cases{
        {"", {}, false, {"1", "2", "3"}},
        {"lights the", {}, false, {"1"}},   // across title and artist
        {"owls harbour", {}, false, {}},     // not in the other order
        {"ölsong å", {}, false, {"3"}},      // lower-cased beyond ASCII
        {"", {"1", "3"}, false, {"2"}},
        {"", {"1", "3"}, true, {"1", "2", "3"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idsOf(songPickerVisible(kPickerSongs, c.query, c.excluded, c.showAll)), c.ids) << c.query.toStdString();
    // "gone" is not among the library's songs, so three excluded ids count as 2.
    EXPECT_EQ(songPickerExcludedCount(kPickerSongs, {"1", "3", "gone"}), 2);
    EXPECT_EQ(songPickerShowAllLabel(2, false), "Show all (2 on setlist)");
    EXPECT_EQ(songPickerShowAllLabel(2, true), "Hide songs already on setlist");
}

TEST(SongPickerSelection, SelectAllNeverRemovesTheToggleClearsOnlyTheVisibleAndTheResultKeepsLibraryOrder)
{
    SongPickerSelection selection;
    EXPECT_EQ(selection.confirmLabel(), "Add");
    EXPECT_EQ(selection.toggleAllLabel({}), "Select all") << "nothing visible is never all chosen";

    // Visible in the order 3, 1, the reverse of the library, so that a result in library order
    // cannot come from the order of adding.
    const std::vector<SongSummary> visible{kPickerSongs[2], kPickerSongs[0]};
    selection.addAll(visible);
    selection.addAll(visible);
    EXPECT_EQ(selection.size(), 2) << "a second Ctrl+A keeps all chosen";
    EXPECT_EQ(selection.toggleAllLabel(visible), "Clear selection");
    EXPECT_EQ(selection.confirmLabel(), "Add (2)");

    // Now 1, 2 and 3 are chosen. The only song passed to toggleAll is already chosen, so it is
    // removed and 2 and 3 remain, though they were not visible.
    selection.toggle("2");
    selection.toggleAll({kPickerSongs[0]});
    EXPECT_EQ(idsOf(selection.chosenFrom(kPickerSongs)), (QStringList{"2", "3"})) << "only the visible song left";
    // Song 2 is chosen but song 1 is not, so the toggle adds what is missing instead of clearing.
    selection.toggleAll({kPickerSongs[0], kPickerSongs[1]});
    EXPECT_EQ(idsOf(selection.chosenFrom(kPickerSongs)), (QStringList{"1", "2", "3"})) << "not all chosen: all added";

    // A chosen song deleted meanwhile is left out of the result.
    EXPECT_EQ(idsOf(selection.chosenFrom({kPickerSongs[1], kPickerSongs[2]})), (QStringList{"2", "3"}));
}

TEST(SetlistPicker, FiltersByNameAndCountsSongsWithoutBreaks)
{
    const auto setlist = [](const QString &name, const QStringList &songIds) {
        return Setlist({.id = name, .bandId = "b", .name = name, .entries = newSetlistEntriesAfter(0, songIds)});
    };
    // Ids that start with "break:" stand for breaks and must not be counted: "Friday" has two
    // entries but one song, and "Breaks" has two entries and none.
    const std::vector<Setlist> setlists{setlist("Friday", {"a", "break:Pause"}), setlist("Saturday Late", {"a", "b"}),
                                        setlist("Breaks", {"break:One", "break:Two"})};
    EXPECT_EQ(setlistSongCountText(setlists[0]), "1 song");
    EXPECT_EQ(setlistSongCountText(setlists[1]), "2 songs");
    EXPECT_EQ(setlistSongCountText(setlists[2]), "0 songs");
    EXPECT_EQ(setlistPickerVisible(setlists, "").size(), 3u);
    const std::vector<Setlist> late = setlistPickerVisible(setlists, "late");
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].name(), "Saturday Late");
}

TEST(PickerDialogWidth, ShrinksToTheWindowLess24)
{
    EXPECT_EQ(pickerDialogWidth(460, 1000), 460);
    EXPECT_EQ(pickerDialogWidth(460, 484), 460);
    // The window width less 24 is the upper limit: 400 - 24 = 376, while 484 - 24 = 460 just fits.
    // For a window of 10 the result would be -14, so it stops at 0.
    EXPECT_EQ(pickerDialogWidth(460, 400), 376);
    EXPECT_EQ(pickerDialogWidth(460, 10), 0);
}
