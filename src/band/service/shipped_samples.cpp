/*
 * Reads each listed sample chart through SampleSongs and keeps its title, artist and ChordPro
 * body, in the listed order.
 */
#include "band/service/shipped_samples.h"

#include "import/sample_assets.h"
#include "import/sample_songs.h"

ShippedSamples shippedSampleCharts(SampleSongs &samples)
{
    ShippedSamples charts;
    for (const ChartAsset &asset : sampleSongAssets()) {
        const SongDraft draft = samples.readChart(asset.chartPath);
        charts.push_back({draft.title(), draft.artist(), draft.chordproBody()});
    }
    return charts;
}
