/*
 * Checks that the sample songs are put into a band once and found again later by title. Each test
 * calls ensure(), changes the library through the repositories, calls it again and compares the
 * ids, the created count and the live songs. The last test swaps in a small asset bundle with gaps
 * to see what stays after a failure.
 */
#include "fakes/memory_asset_bundle.h"
#include "sample_library_fixture.h"

namespace {

QStringList idsOf(const std::vector<Song> &songs)
{
    QStringList ids;
    for (const Song &song : songs)
        ids << song.id();
    return ids;
}

// The expected titles in asset order, which is also the order of the returned songs; the tests
// rely on it when they take songs[0] as "Amazing Grace".
QStringList sampleTitles()
{
    return {QStringLiteral("Amazing Grace"), QStringLiteral("Greensleeves"), QStringLiteral("Home on the Range"),
            QStringLiteral("Oh My Darling, Clementine"), QStringLiteral("When the Saints Go Marching In"),
            QStringLiteral("Wildwood Flower"), QStringLiteral("ChordPro Tour")};
}

// bandId is filled by a call to band(), which works because the base with its database is complete
// before this member is set.
struct SampleSongsTest : SampleLibrary {
    const QString bandId = band(QStringLiteral("Band")).id();
    const QString me = QStringLiteral("uid-1");

    SampleSongsResult ensure() { return awaitTask(samples.ensureSampleSongs(bandId, me)); }
    // Throws when the title is absent, so a missing song fails the test instead of being compared
    // as an empty one.
    Song songTitled(const std::vector<Song> &songs, const QString &title)
    {
        for (const Song &song : songs) {
            if (song.title() == title)
                return song;
        }
        throw std::runtime_error("no such song");
    }
};

TEST_F(SampleSongsTest, AddedOnceInAssetOrderWithTheirPicturesAndTheSampleTag)
{
    const SampleSongsResult first = ensure();
    ASSERT_EQ(first.songs.size(), 7u);
    EXPECT_EQ(first.created, 7);
    EXPECT_EQ(titlesOf(first.songs).join(u'|'), sampleTitles().join(u'|'));
    const SongArtRefs pictures = art();
    for (const Song &song : first.songs) {
        EXPECT_EQ(song.tags(), QStringList{QStringLiteral("Sample")});
        EXPECT_EQ(song.updatedBy(), me);
        EXPECT_TRUE(song.chordproBody().contains(u'[')) << song.title().toStdString();
        // Must stop the test on failure, since pictures.at() below throws for a song without a
        // picture.
        ASSERT_TRUE(pictures.count(song.id())) << song.title().toStdString();
        EXPECT_TRUE(artFileExists(song.id()));
    }
    EXPECT_EQ(pictures.at(first.songs[0].id()).fileName(), QStringLiteral("amazing_grace.png"));
    EXPECT_EQ(first.songs[0].artist(), QStringLiteral("Traditional"));
    EXPECT_EQ(first.songs[0].songKey(), QStringLiteral("G"));
    EXPECT_EQ(first.songs[0].tempo(), 76);

    // The second call finds all seven by title: nothing is created and the same ids come back in
    // the same order.
    const SampleSongsResult second = ensure();
    EXPECT_EQ(second.created, 0);
    EXPECT_EQ(idsOf(second.songs), idsOf(first.songs));
    EXPECT_EQ(liveSongs(bandId).size(), 7u);
}

// A trashed sample is brought back under its old id, even when a live song has the same title.
TEST_F(SampleSongsTest, TrashedSamplesAreRestoredWithoutAPictureAndWinOverALiveCopy)
{
    const SampleSongsResult first = ensure();
    const Song grace = first.songs[0];
    const Song greensleeves = first.songs[1];
    awaitTask(repositories.songs().softDelete(grace.id(), QStringLiteral("u")));
    awaitTask(repositories.songs().softDelete(greensleeves.id(), QStringLiteral("u")));
    // With the picture gone before the restore, the check at the end can show that restoring does
    // not attach one.
    awaitTask(repositories.songArt().clear(greensleeves.id()));
    // A live song of the same title as the trashed one.
    const NewSong copy{
        .bandId = bandId, .updatedBy = me, .details = {.title = QStringLiteral("Amazing Grace"), .artist = QStringLiteral("Me")}};
    const Song liveGrace = awaitTask(repositories.songs().create(copy));

    const SampleSongsResult again = ensure();

    // Restored songs count as created, although their ids are old.
    EXPECT_EQ(again.created, 2);
    EXPECT_EQ(again.songs[0].id(), grace.id());
    EXPECT_FALSE(again.songs[0].deleted());
    EXPECT_EQ(again.songs[0].updatedBy(), me);
    EXPECT_EQ(again.songs[1].id(), greensleeves.id());
    const std::vector<Song> live = liveSongs(bandId);
    // Seven samples less two trashed plus the copy make 6 live songs; the two restored ones bring
    // that to 8.
    EXPECT_EQ(live.size(), 8u);
    EXPECT_EQ(songTitled(live, QStringLiteral("Greensleeves")).updatedBy(), me);
    // Restored, not made anew: no picture comes with it.
    EXPECT_FALSE(art().count(greensleeves.id()));
    EXPECT_FALSE(art().count(liveGrace.id()));
}

TEST_F(SampleSongsTest, ASampleWhoseTitleWasEditedIsAddedAgain)
{
    const Song grace = ensure().songs[0];
    awaitTask(repositories.songs().update(grace.copyWith({.title = QStringLiteral("Amazing Grace (our version)")})));

    const SampleSongsResult again = ensure();

    EXPECT_EQ(again.created, 1);
    EXPECT_NE(again.songs[0].id(), grace.id());
    // The edited song no longer matches by title, so it stays as the user's own beside a new
    // sample: 7 + 1.
    EXPECT_EQ(liveSongs(bandId).size(), 8u);
}

TEST_F(SampleSongsTest, SamplesOfAnotherBandAreNotThisBands)
{
    ensure();
    const QString other = band(QStringLiteral("Other")).id();
    // The first band already has all seven, so a search across bands would create fewer here.
    EXPECT_EQ(awaitTask(samples.ensureSampleSongs(other, me)).created, 7);
}

TEST_F(SampleSongsTest, AMissingAssetEndsTheCallAndKeepsWhatWasWritten)
{
    MemoryAssetBundle bundle;
    bundle.files.insert(QStringLiteral("a.chordpro"), "{title: First}\n{artist: A}\n[C]la\n");
    bundle.files.insert(QStringLiteral("b.chordpro"), "{title: Second}\n{artist: B}\n[G]la\n");
    SampleSongs partial(repositories, bundle, [root = artRoot.path()]() -> Task<QString> { co_return root; });
    // The first chart is complete, the second lacks its picture and the third lacks its chart. The
    // call must stop at the second, which the path in the error proves.
    const QList<ChartAsset> charts{{QStringLiteral("a.chordpro"), std::nullopt, QString()},
                                   {QStringLiteral("b.chordpro"), QStringLiteral("art/b.png"), QString()},
                                   {QStringLiteral("c.chordpro"), std::nullopt, QString()}};

    try {
        awaitTask(partial.ensureSongsFromChartAssets(charts, bandId, me));
        // Reached only if nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "a missing picture went unnoticed";
    } catch (const StateError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("art/b.png"))) << error.message().toStdString();
    }

    // "Second" is kept because its song is written before its picture is read. Nothing is rolled
    // back in this call.
    EXPECT_EQ(titlesOf(liveSongs(bandId)), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    EXPECT_TRUE(art().empty());
}

} // namespace
