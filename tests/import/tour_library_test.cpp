/*
 * Checks the two tour setlists and the bands a first start creates, then the later repair of their
 * pictures. Seeding runs through the fixture's TourLibrary, and the results are read back from the
 * repositories and the art folder. One test seeds from a bundle that lacks a chart, to show that a
 * failed seeding leaves no rows. The backfill tests alter a seeded library first and then look at
 * which pictures were replaced.
 */
#include "sample_library_fixture.h"

#include "fakes/memory_asset_bundle.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct TourLibraryTest : SampleLibrary {
    std::vector<Setlist> setlists(const QString &bandId) { return awaitTask(firstValue(repositories.setlists().watchAll(bandId))); }
    // Writes entries as "order:title". An entry whose song is not among the given songs is left
    // out, so the list comes out shorter and the comparison fails.
    QStringList entryTitles(const Setlist &setlist, const std::vector<Song> &songs)
    {
        QStringList titles;
        for (const SetlistEntry &entry : setlist.entries()) {
            for (const Song &song : songs) {
                if (song.id() == entry.songId())
                    titles << QStringLiteral("%1:%2").arg(entry.order()).arg(song.title());
            }
        }
        return titles;
    }
};

// The list size before each append is the index, so counting starts at 0 like the expected entry
// order.
QStringList numbered(const QList<ChartAsset> &charts)
{
    QStringList titles;
    for (const ChartAsset &chart : charts)
        titles << QStringLiteral("%1:%2").arg(titles.size()).arg(chart.fixedTitle);
    return titles;
}

TEST_F(TourLibraryTest, FirstRunGivesMyBandAndTheTourBandWithBothSetlistsInTableOrder)
{
    const FirstRunBands seeded = awaitTask(tour.seedFirstRunBands(QStringLiteral("local-user")));

    // Eight feature charts and six ChordPro charts.
    EXPECT_EQ(seeded.seededSongs, 14);
    EXPECT_EQ(seeded.tourBand.name(), QStringLiteral("StageQuire Tour"));
    const std::vector<Band> bands = awaitTask(firstValue(repositories.bands().watchAll()));
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].name(), QStringLiteral("My Band"));
    for (const Band &band : bands)
        EXPECT_EQ(band.bandCode(), QStringLiteral("LOCAL1"));
    EXPECT_TRUE(liveSongs(bands[0].id()).empty());

    const std::vector<Song> songs = liveSongs(seeded.tourBand.id());
    ASSERT_EQ(songs.size(), 14u);
    // Keyed by name, so the test does not depend on the order in which the setlists come back.
    std::map<QString, QStringList> byName;
    for (const Setlist &setlist : setlists(seeded.tourBand.id()))
        byName[setlist.name()] = entryTitles(setlist, songs);
    // Checked before the lookups, because operator[] adds an empty list for a name that is
    // missing.
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName[QStringLiteral("StageQuire Features")], numbered(tourFeatureAssets()));
    EXPECT_EQ(byName[QStringLiteral("ChordPro Tour")], numbered(tourChordProAssets()));

    const SongArtRefs pictures = art();
    for (const Song &song : songs) {
        EXPECT_EQ(song.artist(), QStringLiteral("StageQuire"));
        EXPECT_EQ(song.updatedBy(), QStringLiteral("local-user"));
        // The video and Spotify charts show example links only: no song gets a link.
        EXPECT_FALSE(song.youtubeUrl() || song.spotifyUrl() || song.audioUrl()) << song.title().toStdString();
        ASSERT_TRUE(pictures.count(song.id())) << song.title().toStdString();
        EXPECT_TRUE(artFileExists(song.id()));
        // The recorded size must be that of the file on disk; the backfill test below shows that a
        // wrong size marks a picture as stale.
        EXPECT_EQ(QFileInfo(QDir(artRoot.path()).filePath(QStringLiteral("song_art/%1.jpg").arg(song.id()))).size(),
                  pictures.at(song.id()).byteSize());
    }
    EXPECT_EQ(awaitTask(repositories.settings().get(QStringLiteral("activeBandId"))), seeded.tourBand.id());
}

// A seeding that stops part way (here at a lost asset; a killed process alike) writes no row:
// the next start finds no band and seeds again.
TEST_F(TourLibraryTest, ASeedingThatStopsPartWayLeavesNoRowBehind)
{
    // A copy of the shipped tour assets, from which a single chart is then removed. The other 13
    // charts and all pictures can still be read, so the failure is down to that one chart.
    MemoryAssetBundle bundle;
    for (const QList<ChartAsset> *charts : {&tourFeatureAssets(), &tourChordProAssets()}) {
        for (const ChartAsset &chart : *charts) {
            bundle.files.insert(chart.chartPath, assets.bytes(chart.chartPath));
            bundle.files.insert(*chart.picturePath, assets.bytes(*chart.picturePath));
        }
    }
    bundle.files.remove(tourChordProAssets().last().chartPath);
    SampleSongs partialSamples(repositories, bundle, [root = artRoot.path()]() -> Task<QString> { co_return root; });
    TourLibrary partial(partialSamples);

    EXPECT_THROW(awaitTask(partial.seedFirstRunBands(QStringLiteral("local-user"))), StateError);

    EXPECT_TRUE(awaitTask(firstValue(repositories.bands().watchAll())).empty());
    EXPECT_TRUE(art().empty());
    // A stored id would point to a band that was never kept.
    EXPECT_FALSE(awaitTask(repositories.settings().get(QStringLiteral("activeBandId"))));
    // Counts the rows of both tables directly, so songs or setlists hidden from the live lists
    // would be noticed too.
    EXPECT_EQ(integer(QStringLiteral("SELECT (SELECT COUNT(*) FROM songs) + (SELECT COUNT(*) FROM setlists)")), 0);
}

TEST_F(TourLibraryTest, TitlesMapToPicturesByCurrentAndFixedTitle)
{
    const QHash<QString, QString> map = tour.tourTitleToArtAssetPath();
    // Fourteen entries also mean that no two tour charts share a title, since a later one would
    // replace the earlier.
    EXPECT_EQ(map.size(), 14);
    EXPECT_EQ(map.value(QString::fromUtf8("Tour 6 \u00b7 Transpose & Capo")),
              QStringLiteral("assets/samples/tour/art/tour_6_transpose_and_capo.png"));
    EXPECT_EQ(map.value(QString::fromUtf8("ChordPro 6 \u00b7 Chord Names")),
              QStringLiteral("assets/samples/tour/art/chordpro_6_chord_names.png"));
}

TEST_F(TourLibraryTest, BackfillRestoresShippedPicturesAndLeavesTheUsersChoicesAlone)
{
    const FirstRunBands seeded = awaitTask(tour.seedFirstRunBands(QStringLiteral("u")));
    std::vector<Song> songs = liveSongs(seeded.tourBand.id());
    std::map<QString, Song> byTitle;
    // insert_or_assign works without a default-constructed Song, which operator[] would require.
    for (const Song &song : songs)
        byTitle.insert_or_assign(song.title(), song);
    // Returns a copy, and at() throws for a title that was not seeded, so a renamed chart shows up
    // at once.
    const auto songOf = [&](const char *title) { return byTitle.at(QString::fromUtf8(title)); };

    const Song noArt = songOf("Tour 1 · Auto-scroll");
    const Song ownPicture = songOf("Tour 2 · Hide Chords");
    const Song otherArtist = songOf("Tour 3 · Performance Mode");
    const Song untagged = songOf("Tour 4 · Font Sizing");
    const Song stale = songOf("Tour 5 · Chord Diagrams");
    // Five songs are prepared. The first has no picture and the fifth has the shipped name with a
    // wrong size of 5 bytes; both must be repaired. The second has a picture with a name of its
    // own, the third another artist and the fourth no tags; these three must be left alone.
    awaitTask(repositories.songArt().clear(noArt.id()));
    awaitTask(repositories.songArt().upsert(5, QStringLiteral("band_photo.jpg"), ownPicture.id()));
    awaitTask(repositories.songs().update(otherArtist.copyWith({.artist = QStringLiteral("Us")})));
    awaitTask(repositories.songs().update(untagged.copyWith({.tags = QStringList{}})));
    awaitTask(repositories.songArt().upsert(5, QStringLiteral("tour_5_chord_diagrams.png"), stale.id()));
    // A tour song in another band counts too.
    const QString myBand = awaitTask(firstValue(repositories.bands().watchAll()))[0].id();
    // Puts one tour chart into the other band, to show that the backfill looks beyond the tour
    // band.
    awaitTask(samples.ensureSongsFromChartAssets({tourChordProAssets()[0]}, myBand, QStringLiteral("u")));
    // Moves the clock on, so a picture written by the backfill carries a later time than one left
    // from seeding.
    clock.advance(std::chrono::seconds(5));

    const int attached = awaitTask(tour.backfillFirstRunTourArt());

    // Fourteen seeded songs less the three left alone, plus the one in the other band, make 12.
    // Tour songs whose picture was already right are counted as well.
    EXPECT_EQ(attached, 14 - 3 + 1);
    const SongArtRefs pictures = art();
    EXPECT_EQ(pictures.at(noArt.id()).fileName(), QStringLiteral("tour_1_autoscroll.png"));
    EXPECT_EQ(pictures.at(ownPicture.id()).fileName(), QStringLiteral("band_photo.jpg"));
    EXPECT_EQ(pictures.at(ownPicture.id()).byteSize(), 5);
    // The name was right before, so only the size shows that the picture was written again.
    EXPECT_GT(pictures.at(stale.id()).byteSize(), 5);
    // Still the time of seeding, five seconds back, so these two pictures were not touched.
    EXPECT_EQ(pictures.at(otherArtist.id()).updatedAt().toSecsSinceEpoch(), seconds() - 5);
    EXPECT_EQ(pictures.at(untagged.id()).updatedAt().toSecsSinceEpoch(), seconds() - 5);
    EXPECT_TRUE(artFileExists(noArt.id()));
}

TEST_F(TourLibraryTest, BackfillOfALibraryWithoutTourSongsAttachesNothing)
{
    // One of the samples is titled "ChordPro Tour", yet it is no tour song, and neither it nor the
    // other six may be counted.
    awaitTask(samples.ensureSampleSongs(band(QStringLiteral("Band")).id(), QStringLiteral("u")));
    EXPECT_EQ(awaitTask(tour.backfillFirstRunTourArt()), 0);
}

} // namespace
