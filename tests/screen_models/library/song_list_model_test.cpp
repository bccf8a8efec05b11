#include "screen_models/library/library_messages.h"
#include "screen_models/library/song_list_body.h"
#include "screen_models/library/song_list_model.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

SongSummary listSong(const QString &title, const QString &artist, qint64 updatedSecs, QStringList tags = {})
{
    return SongSummary({.id = title, .title = title, .artist = artist, .tags = std::move(tags),
                        .updatedAt = QDateTime::fromSecsSinceEpoch(updatedSecs, Qt::UTC)});
}

QStringList titlesOfList(const std::vector<SongSummary> &songs)
{
    QStringList titles;
    for (const SongSummary &song : songs)
        titles << song.title();
    return titles;
}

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
    model.visibleSongs(songs, "i");
    EXPECT_EQ(model.sortRuns(), 1) << "a keystroke only filters";

    model.sort().cycle();
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, "")), (QStringList{"Intro", "Zebra", "harbour Lights", "Éclair"}))
        << "an empty artist first";
    model.sort().cycle();
    EXPECT_EQ(model.sort().current().label, "Recent");
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, "")), (QStringList{"harbour Lights", "Zebra", "Intro", "Éclair"}));
    model.sort().cycle();
    EXPECT_EQ(model.sort().current().label, "Title");
    model.visibleSongs(songs, "");
    EXPECT_EQ(model.sortRuns(), 3) << "back at an order already used for this list: nothing sorted";

    songs = sampleList(); // a new emission, equal in content
    model.visibleSongs(songs, "");
    EXPECT_EQ(model.sortRuns(), 4);
}

TEST(SongListModel, ATitleWhoseLowerCaseIsLongerKeepsItsArtistApart)
{
    // "İ" lower-cases to two code units: the artist must not take the title's last letter.
    SongListModel model;
    const auto songs = std::make_shared<const std::vector<SongSummary>>(
        std::vector<SongSummary>{listSong("İzmir", "Bee", 10), listSong("Apple", "Abba", 20)});
    model.sort().cycle();
    ASSERT_EQ(model.sort().current().label, "Artist");
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, "")), (QStringList{"Apple", "İzmir"}));
    EXPECT_EQ(titlesOfList(model.visibleSongs(songs, QStringLiteral("İzmir bee").toLower())), (QStringList{"İzmir"}));
}

TEST(SongListModel, MetaLinesOfTilesAndRows)
{
    SongSummary full({.id = "1", .title = "A", .songKey = QStringLiteral("Am"), .tempo = 120, .tags = {"Live", "Slow"}});
    SongSummary pdfFlag({.id = "2", .title = "B", .chartIsPdf = true});
    SongSummary bare({.id = "3", .title = "C"});
    EXPECT_EQ(songTileMetaLine(full, true), "PDF · Am · 120 bpm · Live · Slow");
    EXPECT_EQ(songTileMetaLine(full, false), "Am · 120 bpm · Live · Slow");
    EXPECT_EQ(songTileMetaLine(pdfFlag, false), "PDF");
    EXPECT_EQ(songTileMetaLine(bare, false), std::nullopt);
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
    EXPECT_EQ(songsEmptyPanel(true).title, "No songs yet");
    EXPECT_EQ(songsEmptyPanel(true).hints.size(), 3u);
    EXPECT_EQ(songsEmptyPanel(false).title, "No songs yet - they appear when your band syncs");
    EXPECT_FALSE(songsEmptyPanel(false).addButton);
}

TEST(LibraryMessages, CountsAndQuotes)
{
    EXPECT_EQ(sampleSongsAddedMessage(0, "My Band"), "Sample songs are already in your library");
    EXPECT_EQ(sampleSongsAddedMessage(1, "My Band"), "Added 1 sample song to My Band - yours to edit or delete");
    EXPECT_EQ(sampleSongsAddedMessage(7, "My Band"), "Added 7 sample songs to My Band - yours to edit or delete");
    EXPECT_EQ(songsExportedMessage(12, "My Band", 1), "Exported 12 songs from My Band (1 image couldn't be included)");
    EXPECT_EQ(songsExportedMessage(1, "My Band", 2), "Exported 1 song from My Band (2 images couldn't be included)");
    EXPECT_EQ(songsExportedMessage(0, "My Band", 0), "Exported 0 songs from My Band");
    EXPECT_EQ(addedToSetlistMessage("Intro", "Friday"), "Added \"Intro\" to \"Friday\"");
    EXPECT_EQ(couldNotAddToSetlistMessage("Intro", "Friday"), "Couldn't add \"Intro\" to \"Friday\".");
}
