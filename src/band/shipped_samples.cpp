/*
 * Reads each listed sample chart from the given bundle and keeps its title, artist and ChordPro
 * body, in the listed order.
 */
#include "band/shipped_samples.h"

#include "import/sample_assets.h"
#include "import/sample_songs.h"

ShippedSamples shippedSampleCharts(AssetBundle &assets)
{
    ShippedSamples charts;
    for (const ChartAsset &asset : sampleSongAssets()) {
        const SongDetails draft = readShippedChart(assets, asset.chartPath).details();
        charts.push_back({draft.title, draft.artist, draft.chordproBody});
    }
    return charts;
}
