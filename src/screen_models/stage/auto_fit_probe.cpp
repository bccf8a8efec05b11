/*
 * Supports the search for an automatic text size on stage. One part condenses the chart's look
 * into a key under which a found size can be remembered; the other builds the chart at a trial
 * size and reports whether it fits. Both read the same look, so a key and its answers describe the
 * same chart.
 */
#include "screen_models/stage/auto_fit_probe.h"

#include "screen_models/chart/chart_layout.h"

#include <QHashFunctions>

QString stageFitInputs(const StageChartLook &look)
{
    const ChartSource &source = look.source;
    const ChartMetadata &facts = source.metadata;
    // Capo 2, declared capo 0, chords on, comments off and a bottom margin of 108 start the text
    // with "2,0,c-,108", and the hash follows in hexadecimal.
    const QString shape = QString::number(source.capo) + QLatin1Char(',') + QString::number(source.declaredCapo) + QLatin1Char(',')
                          + QLatin1Char(source.showChords ? 'c' : '-') + QLatin1Char(source.showComments ? 'm' : '-') + QLatin1Char(',')
                          + QString::number(look.padding.bottom());
    // A fixed seed: the same inputs give the same text for the page's whole life.
    const size_t hash = qHashMulti(0, source.song.toChordPro(), facts.title, facts.artist, facts.songKey.value_or(QString()),
                                   facts.tempo.value_or(-1), look.families.join(QLatin1Char('\n')));
    return shape + QLatin1Char(',') + QString::number(hash, 16);
}

bool AutoFitProbe::operator()(double size) const
{
    const ChartContent content(m_look.source, ChartTextStyles::forLyricSize(size, m_look.families));
    ChartColumnFlow flow;
    return layOutChart(content, m_area, m_look.padding, flow).fits;
}
