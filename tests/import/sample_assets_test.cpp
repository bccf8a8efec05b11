/*
 * Checks the charts and pictures built into the program as resources, against the tables that list
 * them. A chart is read through assetText, and draftOf turns it into a draft by the same steps as
 * seeding, so the checks see the titles, keys and links that a seeded song would get. Pictures are
 * loaded by expectPicture to prove that they decode.
 */
#include "chart/convert/chord_over_lyrics_converter.h"
#include "import/chart_draft.h"
#include "import/sample_assets.h"

#include "support/qt_printers.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// A resource that cannot be opened gives a null string rather than stopping the test.
QString assetText(const QString &key)
{
    QFile file(assetResourcePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Read the way seeding reads a chart: converted, then drafted from the body.
SongDraft draftOf(const ChartAsset &asset)
{
    return draftFromChartBody(convertChordOverLyricsToChordPro(assetText(asset.chartPath)));
}

// ASSERT_TRUE leaves this function alone, not the calling test, so the caller goes on with its
// next asset. It must come first because the path is dereferenced below.
void expectPicture(const ChartAsset &asset)
{
    ASSERT_TRUE(asset.picturePath);
    const QImage picture(assetResourcePath(*asset.picturePath));
    EXPECT_FALSE(picture.isNull()) << asset.picturePath->toStdString();
    // A picture that failed to load has width 0 and fails here as well.
    EXPECT_GE(picture.width(), 256) << asset.picturePath->toStdString();
}

} // namespace

TEST(SampleAssets, SampleSongsReadWithTitlesKeysAndTempos)
{
    const QList<ChartAsset> &assets = sampleSongAssets();
    ASSERT_EQ(assets.size(), 7);
    // A set drops duplicates, so its size equals the number of assets only when all titles differ.
    QSet<QString> titles;
    for (const ChartAsset &asset : assets) {
        const std::string name = asset.chartPath.toStdString();
        const SongDraft draft = draftOf(asset);
        EXPECT_FALSE(draft.details().title.isEmpty()) << name;
        EXPECT_FALSE(draft.details().artist.isEmpty()) << name;
        EXPECT_TRUE(draft.details().songKey) << name;
        EXPECT_TRUE(draft.details().tempo) << name;
        EXPECT_TRUE(draft.details().chordproBody.contains(u'[')) << name;
        titles.insert(draft.details().title);
        expectPicture(asset);
    }
    // Seeding finds a band's existing samples by title, so no two may share one.
    EXPECT_EQ(titles.size(), assets.size());
    EXPECT_EQ(draftOf(assets.first()).details().title, QStringLiteral("Amazing Grace"));
}

TEST(SampleAssets, TourChartsCarryTheirFixedTitles)
{
    // The list holds pointers to the tables, so looping over both copies neither.
    for (const QList<ChartAsset> *table : {&tourFeatureAssets(), &tourChordProAssets()}) {
        for (const ChartAsset &asset : *table) {
            const std::string name = asset.chartPath.toStdString();
            const SongDraft draft = draftOf(asset);
            // The title written in the chart and the one in the table are kept by hand in two
            // places and must stay equal.
            EXPECT_EQ(draft.details().title, asset.fixedTitle) << name;
            EXPECT_EQ(draft.details().artist, QStringLiteral("StageQuire")) << name;
            // Example links stand in tab blocks, so reading a tour chart fills no link.
            EXPECT_FALSE(draft.details().spotifyUrl || draft.details().youtubeUrl || draft.details().audioUrl) << name;
            expectPicture(asset);
        }
    }
    EXPECT_EQ(tourFeatureAssets().size(), 8);
    EXPECT_EQ(tourChordProAssets().size(), 6);
    // Index 5 is the sixth chart, which ties the number in the title to its place in the table.
    EXPECT_EQ(tourFeatureAssets()[5].fixedTitle, QString::fromUtf8("Tour 6 \u00b7 Transpose & Capo"));
}

TEST(SampleAssets, ChartsSurviveTheChordOverLyricsReading)
{
    // The charts are ChordPro already: reading them must not rewrite a single line.
    for (const QList<ChartAsset> *table : {&sampleSongAssets(), &tourFeatureAssets(), &tourChordProAssets()}) {
        for (const ChartAsset &asset : *table) {
            const QString text = assetText(asset.chartPath);
            // draftOf runs this conversion too, so a rewritten line would change the body of a
            // seeded song.
            EXPECT_EQ(convertChordOverLyricsToChordPro(text), text) << asset.chartPath.toStdString();
        }
    }
}
