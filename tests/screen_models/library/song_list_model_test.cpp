/*
 * Drives the song list model the way a screen does, handing it a shared list and a query and
 * reading back the visible songs. The model keeps its current order and what it has sorted between
 * calls, so the tests watch the count of sort runs as well as the titles shown. The longest test
 * feeds one model a chain of edited lists and compares it with a new model at each step. The rest
 * cover the meta lines, the choice of what the list area shows, and the message texts.
 */
#include "screen_models/library/library_messages.h"
#include "screen_models/library/song_list_body.h"
#include "screen_models/library/song_list_model.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The title doubles as the id, so titles must differ within a list. The time is given in seconds
// because only its order matters to the Recent sort.
SongSummary listSong(const QString &title, const QString &artist, qint64 updatedSecs, QStringList tags = {})
{
    return SongSummary({.id = title, .title = title, .artist = artist, .tags = std::move(tags),
                        .updatedAt = QDateTime::fromSecsSinceEpoch(updatedSecs, Qt::UTC)});
}

QStringList titlesOfList(const VisibleSongs &songs)
{
    QStringList titles;
    for (const SongSummary &song : songs)
        titles << song.title();
    return titles;
}

// Each call builds a new vector with new summaries, so two results are equal in content but share
// no pointer. The songs already stand in title order: harbour, intro, zebra, éclair by lower-cased
// code units.
SongListModel::SongList sampleList()
{
    return std::make_shared<const std::vector<SongSummary>>(std::vector<SongSummary>{
        listSong("harbour Lights", "The Night Owls", 300), listSong("Intro", "", 100, {"Sample"}),
        listSong("Zebra", "Abba", 200), listSong("Éclair", "Édith", 50)});
}

} // namespace

TEST(SongListModel, TheSearchRunsOverTitleArtistAndTagsInThatOrder)
{
    SongListModel model;
    const SongListModel::SongList songs = sampleList();
    struct Case {
        QString query;
        QStringList titles;
    };
    // Queries are matched against title, artist and tags joined by single spaces. "lights the"
    // therefore runs from a title into its artist, and "intro  sample" needs two spaces because
    // Intro has no artist between them.
    const std::vector<Case> cases{
        {"", {"harbour Lights", "Intro", "Zebra", "Éclair"}},
        {"lights the", {"harbour Lights"}},
        {"owls harbour", {}},
        {"sample", {"Intro"}},
        {"intro  sample", {"Intro"}}, // the empty artist keeps its place
        {"édith", {"Éclair"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titlesOfList(model.visibleSongs(songs, c.query)), c.titles) << c.query.toStdString();
}

TEST(SongListModel, SortsByCodeUnitsOrRecencyOncePerListAndOrder)
{
    SongListModel model;
    SongListModel::SongList songs = sampleList();
    EXPECT_EQ(model.sort().current().label, "Title");
    EXPECT_EQ(model.sort().nextTooltip(), "Sort by Artist");
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, "")), (QStringList{"harbour Lights", "Intro", "Zebra", "Éclair"}));
    // The same list in the same order with another query: the songs sorted by the call above are
    // reused, so the count stays at 1.
    model.visibleSongs(songs, "i");
    EXPECT_EQ(model.sortRuns(), 1) << "a keystroke only filters";

    model.sort().cycle();
    // The artists compare as "", "abba", "the night owls", "édith". This is the second sort run,
    // and Recent below is the third, with the times 300, 200, 100, 50.
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, "")), (QStringList{"Intro", "Zebra", "harbour Lights", "Éclair"}))
        << "an empty artist first";
    model.sort().cycle();
    EXPECT_EQ(model.sort().current().label, "Recent");
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, "")), (QStringList{"harbour Lights", "Zebra", "Intro", "Éclair"}));
    model.sort().cycle();
    EXPECT_EQ(model.sort().current().label, "Title");
    model.visibleSongs(songs, "");
    EXPECT_EQ(model.sortRuns(), 3) << "back at an order already used for this list: nothing sorted";

    // A different pointer, so the model cannot recognise the list by identity. It has to match the
    // songs by content to keep their places without a fourth run.
    songs = sampleList(); // a new emission, equal in content
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, "")), (QStringList{"harbour Lights", "Intro", "Zebra", "Éclair"}));
    EXPECT_EQ(model.sortRuns(), 3) << "the songs keep their places";
}

// Each new list is the last one with a few songs renamed, retagged, touched, removed or added, the
// way the library hands them after edits, sync batches and imports: unchanged songs as copies of
// the summaries before, in the library's order by title. Whatever the order, the model shows what
// a model that saw only the new list shows, and sorts no whole list again.
TEST(SongListModel, ANewListShowsWhatAFreshModelShowsWithoutSortingItWhole)
{
    std::vector<SongSummary> songs;
    for (int i = 0; i < 60; ++i) {
        // Numbers are padded to three digits so that code unit order equals number order. 37 and
        // 17 share no factor with 60, so every artist and every time occurs once and no order has
        // ties: songs 1 and 2 get artists 037 and 014 and times 1017 and 1034.
        songs.push_back(SongSummary({.id = QStringLiteral("id-%1").arg(i), .title = QStringLiteral("Song %1").arg(i, 3, 10, QLatin1Char('0')),
                                     .artist = QStringLiteral("Artist %1").arg((i * 37) % 60, 3, 10, QLatin1Char('0')),
                                     .tags = {QStringLiteral("tag%1").arg(i % 5)},
                                     .updatedAt = QDateTime::fromSecsSinceEpoch(1'000 + (i * 17) % 60, Qt::UTC)}));
    }
    // Builds a separate summary with the same id, in which an empty optional keeps the old value.
    // With all three empty the result equals the song but is not a copy of it, which the "equal
    // but not shared" step relies on.
    const auto changed = [](const SongSummary &song, std::optional<QString> title, std::optional<QStringList> tags, std::optional<qint64> at) {
        return SongSummary({.id = song.id(), .title = title.value_or(song.title()), .artist = song.artist(), .tags = tags.value_or(song.tags()),
                            .updatedAt = at ? QDateTime::fromSecsSinceEpoch(*at, Qt::UTC) : song.updatedAt()});
    };
    struct Step {
        const char *what;
        std::function<void(std::vector<SongSummary> &)> edit;
    };
    // The steps build on each other, and each index refers to the list as the earlier steps and
    // the sort by title left it. The song renamed to the front is thus the list[0] that the second
    // step sends to the end. The removals take 60 songs down to 45 and the additions bring them to
    // 51, so moving or inserting a step can shift what later indexes hit.
    const std::vector<Step> steps{
        {"one renamed to the front", [&](auto &list) { list[30] = changed(list[30], "A first song", {}, 5'000); }},
        {"one renamed to the end", [&](auto &list) { list[0] = changed(list[0], "Zz last song", {}, 5'001); }},
        {"a tag changed in place", [&](auto &list) { list[10] = changed(list[10], {}, QStringList{"ballad"}, 5'002); }},
        {"touched only", [&](auto &list) { list[12] = changed(list[12], {}, {}, 5'003); }},
        {"equal but not shared", [&](auto &list) { list[20] = changed(list[20], {}, {}, {}); }},
        {"one removed", [&](auto &list) { list.erase(list.begin() + 7); }},
        {"two in a row removed", [&](auto &list) { list.erase(list.begin() + 15, list.begin() + 17); }},
        {"a run removed", [&](auto &list) { list.erase(list.begin() + 20, list.begin() + 32); }},
        {"one added", [&](auto &list) {
             // "Song 002b" belongs directly after "Song 002", and "Artist 500" after all the
             // padded artists up to 059, so the new song takes quite different places in different
             // orders.
             list.insert(list.begin() + 3, SongSummary({.id = "new-1", .title = "Song 002b", .artist = "Artist 500", .updatedAt = QDateTime::fromSecsSinceEpoch(6'000, Qt::UTC)}));
         }},
        {"several added", [&](auto &list) {
             // Inserting at the same position each time leaves the five in reverse, and the sort
             // by title below puts them right. "Song 0090" to "Song 0094" fall between "Song 009"
             // and "Song 010".
             for (int i = 0; i < 5; ++i)
                 list.insert(list.begin() + 10, SongSummary({.id = QStringLiteral("new-run-%1").arg(i), .title = QStringLiteral("Song 009%1").arg(i),
                                                             .artist = QStringLiteral("Artist 6%1").arg(i), .updatedAt = QDateTime::fromSecsSinceEpoch(6'100 + i, Qt::UTC)}));
         }},
        {"every song anew", [&](auto &list) {
             for (SongSummary &song : list)
                 song = changed(song, {}, {}, {});
         }},
        {"all gone", [&](auto &list) { list.clear(); }},
    };
    // The order is the number of cycle() calls: 0 for Title, 1 for Artist, 2 for Recent. Each pass
    // starts from the same 60 songs and a new model.
    for (int order = 0; order < 3; ++order) {
        SongListModel model;
        for (int i = 0; i < order; ++i)
            model.sort().cycle();
        std::vector<SongSummary> current = songs;
        SongListModel::SongList list = std::make_shared<const std::vector<SongSummary>>(current);
        // This call makes the one sort run that is allowed. The count has to stay at 1 through all
        // the steps that follow.
        model.visibleSongs(list, "");
        for (const Step &step : steps) {
            step.edit(current);
            // The library's order: by title, as it reads them.
            std::stable_sort(current.begin(), current.end(), [](const SongSummary &a, const SongSummary &b) { return a.title() < b.title(); });
            // Copying the vector copies the summaries, so songs the step left alone reach the
            // model as copies of those it already knows.
            list = std::make_shared<const std::vector<SongSummary>>(current);
            // It has seen no earlier list, so it must sort this one from nothing. That makes it
            // the reference for the model that carries its order along.
            SongListModel fresh;
            for (int i = 0; i < order; ++i)
                fresh.sort().cycle();
            const std::string context = std::string(step.what) + ", order " + model.sort().current().label.toStdString();
            EXPECT_EQ(titlesOfList(model.visibleSongs(list, "")), titlesOfList(fresh.visibleSongs(list, ""))) << context;
            // A filtered view also shows whether each song's search text moved along with it. An
            // order that is right but paired with the wrong texts would pass the check above and
            // fail here.
            EXPECT_EQ(titlesOfList(model.visibleSongs(list, "tag1")), titlesOfList(fresh.visibleSongs(list, "tag1"))) << context;
            // This only extends the failure message. The expected count is the same for every
            // step, even when no summary is shared with the list before.
            const bool wholeListNew = std::string(step.what) == "every song anew";
            EXPECT_EQ(model.sortRuns(), 1) << context << (wholeListNew ? ": equal songs keep their places" : "");
        }
    }
}

TEST(SongListModel, ATitleWhoseLowerCaseIsLongerKeepsItsArtistApart)
{
    // "İ" lower-cases to two code units: the artist must not take the title's last letter.
    SongListModel model;
    // İzmir comes first in the list although its artist Bee sorts after Abba, so the expected
    // order can only come from the artist sort.
    const auto songs = std::make_shared<const std::vector<SongSummary>>(
        std::vector<SongSummary>{listSong("İzmir", "Bee", 10), listSong("Apple", "Abba", 20)});
    model.sort().cycle();
    ASSERT_EQ(model.sort().current().label, "Artist");
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, "")), (QStringList{"Apple", "İzmir"}));
    // The query is passed in lower case, as in the other searches. It runs across the end of the
    // title into the artist, so it matches only if the two meet at the right place.
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, QStringLiteral("İzmir bee").toLower())), (QStringList{"İzmir"}));
}

TEST(SongListModel, MetaLinesOfTilesAndRows)
{
    SongSummary full({.id = "1", .title = "A", .songKey = QStringLiteral("Am"), .tempo = 120, .tags = {"Live", "Slow"}});
    SongSummary pdfFlag({.id = "2", .title = "B", .chartIsPdf = true});
    SongSummary bare({.id = "3", .title = "C"});
    // Parts are joined by " · " and missing ones leave no gap. "PDF" appears if either the flag
    // passed in or the song's own chartIsPdf is set: here the first, for pdfFlag the second.
    EXPECT_EQ(songTileMetaLine(full, true), "PDF · Am · 120 bpm · Live · Slow");
    EXPECT_EQ(songTileMetaLine(full, false), "Am · 120 bpm · Live · Slow");
    EXPECT_EQ(songTileMetaLine(pdfFlag, false), "PDF");
    EXPECT_EQ(songTileMetaLine(bare, false), std::nullopt);
    // The row line is shorter than the tile line: the tempo has no unit, and tags and the PDF mark
    // are left out. A song with only the PDF flag therefore has no row line at all.
    EXPECT_EQ(songRowMetaLine(full), "Am · 120");
    EXPECT_EQ(songRowMetaLine(pdfFlag), std::nullopt);
}

TEST(SongListBody, WelcomeOnlyForAnEditableLocalBandWithAnEmptyTrash)
{
    struct Case {
        bool loaded;
        int songs, visible;
        bool canEdit, serverBacked;
        std::optional<qint64> deleted;
        SongListBody body;
    };
    // The second row is the only one that gives the welcome card, and the four after it each
    // change one of its inputs: a song in the trash, an unknown trash count, a server-backed band,
    // no right to edit. Loading is decided before the counts are looked at, and three songs with
    // none visible means the query hid them, not that the library is empty.
    const std::vector<Case> cases{
        {false, 0, 0, true, false, 0, SongListBody::loading},
        {true, 0, 0, true, false, 0, SongListBody::welcomeCard},
        {true, 0, 0, true, false, 1, SongListBody::emptyPanel},
        {true, 0, 0, true, false, std::nullopt, SongListBody::emptyPanel},
        {true, 0, 0, true, true, 0, SongListBody::emptyPanel},
        {true, 0, 0, false, false, 0, SongListBody::emptyPanel},
        {true, 3, 0, true, false, 0, SongListBody::noMatches},
        {true, 3, 2, false, true, std::nullopt, SongListBody::list},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(songListBodyFor(c.loaded, c.songs, c.visible, c.canEdit, c.serverBacked, c.deleted), c.body) << "case " << i;
    }
    // The key names come from the caller and appear in the hints as given, in the order of these
    // members.
    const SongsEmptyKeys keys{QStringLiteral("Ctrl+N"), QStringLiteral("Ctrl+I"), QStringLiteral("F2 or `")};
    const SongsEmptyPanel editable = songsEmptyPanel(true, keys);
    EXPECT_EQ(editable.title, "No songs yet");
    ASSERT_EQ(editable.hints.size(), 3u);
    EXPECT_EQ(editable.hints[0].keys, "Ctrl+N");
    EXPECT_EQ(editable.hints[1].keys, "Ctrl+I");
    EXPECT_EQ(editable.hints[2].keys, "F2 or `");
    // Someone who cannot edit gets another title and no add button, as songs can only arrive by
    // syncing.
    EXPECT_EQ(songsEmptyPanel(false, keys).title, "No songs yet - they appear when your band syncs");
    EXPECT_FALSE(songsEmptyPanel(false, keys).addButton);
}

TEST(LibraryMessages, CountsAndQuotes)
{
    EXPECT_EQ(sampleSongsAddedMessage(0, "My Band"), "Sample songs are already in your library");
    EXPECT_EQ(sampleSongsAddedMessage(1, "My Band"), "Added 1 sample song to My Band - yours to edit or delete");
    EXPECT_EQ(sampleSongsAddedMessage(7, "My Band"), "Added 7 sample songs to My Band - yours to edit or delete");
    // Songs and images choose singular or plural separately: 12 songs with 1 image, then 1 song
    // with 2 images. The part in brackets disappears when no image was lost, and zero songs take
    // the plural.
    EXPECT_EQ(songsExportedMessage(12, "My Band", 1), "Exported 12 songs from My Band (1 image couldn't be included)");
    EXPECT_EQ(songsExportedMessage(1, "My Band", 2), "Exported 1 song from My Band (2 images couldn't be included)");
    EXPECT_EQ(songsExportedMessage(0, "My Band", 0), "Exported 0 songs from My Band");
    EXPECT_EQ(addedToSetlistMessage("Intro", "Friday"), "Added \"Intro\" to \"Friday\"");
    EXPECT_EQ(couldNotAddToSetlistMessage("Intro", "Friday"), "Couldn't add \"Intro\" to \"Friday\".");
}
