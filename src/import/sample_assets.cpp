/*
 * Lists the charts that come with the application and maps their keys to resource paths. One stem
 * gives the key of both the chart and its picture, so the two files must share a name. Each list
 * is built on first use and keeps the order written here.
 */
#include "import/sample_assets.h"

namespace {

// "greensleeves" gives "assets/samples/greensleeves.chordpro" and
// "assets/samples/art/greensleeves.png", with an empty title.
ChartAsset sample(const char *stem)
{
    const QString name = QString::fromLatin1(stem);
    return {QStringLiteral("assets/samples/") + name + QStringLiteral(".chordpro"),
            QStringLiteral("assets/samples/art/") + name + QStringLiteral(".png"), QString()};
}

// Titles are decoded as UTF-8 because they hold a middle dot, which Latin-1 would turn into two
// characters; the stems are plain ASCII, so Latin-1 is enough for them.
ChartAsset tour(const char *stem, const char *fixedTitle)
{
    const QString name = QString::fromLatin1(stem);
    return {QStringLiteral("assets/samples/tour/") + name + QStringLiteral(".chordpro"),
            QStringLiteral("assets/samples/tour/art/") + name + QStringLiteral(".png"), QString::fromUtf8(fixedTitle)};
}

} // namespace

const QList<ChartAsset> &sampleSongAssets()
{
    // A local static is initialised once, even when several threads arrive together, and lives
    // until the program ends, so the returned reference stays valid.
    static const QList<ChartAsset> assets{
        sample("amazing_grace"),
        sample("greensleeves"),
        sample("home_on_the_range"),
        sample("oh_my_darling_clementine"),
        sample("when_the_saints_go_marching_in"),
        sample("wildwood_flower"),
        sample("chordpro_tour"),
    };
    return assets;
}

// The number stands in both stem and title, so moving an entry means changing both, and the
// resource files with them.
const QList<ChartAsset> &tourFeatureAssets()
{
    static const QList<ChartAsset> assets{
        tour("tour_1_autoscroll", "Tour 1 · Auto-scroll"),
        tour("tour_2_hide_chords", "Tour 2 · Hide Chords"),
        tour("tour_3_performance_mode", "Tour 3 · Performance Mode"),
        tour("tour_4_font_sizing", "Tour 4 · Font Sizing"),
        tour("tour_5_chord_diagrams", "Tour 5 · Chord Diagrams"),
        tour("tour_6_transpose_and_capo", "Tour 6 · Transpose & Capo"),
        tour("tour_7_youtube_video", "Tour 7 · YouTube Video"),
        tour("tour_8_spotify_and_audio", "Tour 8 · Spotify & Audio"),
    };
    return assets;
}

const QList<ChartAsset> &tourChordProAssets()
{
    static const QList<ChartAsset> assets{
        tour("chordpro_1_chords_and_lyrics", "ChordPro 1 · Chords & Lyrics"),
        tour("chordpro_2_sections", "ChordPro 2 · Sections"),
        tour("chordpro_3_comments", "ChordPro 3 · Comments"),
        tour("chordpro_4_tab_blocks", "ChordPro 4 · Tab Blocks"),
        tour("chordpro_5_song_details", "ChordPro 5 · Song Details"),
        tour("chordpro_6_chord_names", "ChordPro 6 · Chord Names"),
    };
    return assets;
}

QString assetResourcePath(const QString &assetKey)
{
    // The ":/" prefix sends QFile to the compiled-in resources instead of the disk.
    return QStringLiteral(":/") + assetKey;
}
