#pragma once

#include "screen_models/chart/chart_content.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Everything the stage's text chart is drawn from apart from its size.
struct StageChartLook {
    ChartSource source;
    QStringList families; // the chart font and its fallbacks; empty: the application's text font
    QMarginsF padding{20, 8, 20, 108};
};

// A short text that changes whenever something that shapes the laid-out chart changes: the shown
// chart, its capo, the chords and comments toggles, the song's facts the chart quotes, the font,
// the bottom margin (raised while the metronome stands over the chart).
QString stageFitInputs(const StageChartLook &look);

// Answers whether the whole chart, laid out as the stage lays it out at a text size in the chart
// area, needs no scrolling. It lays the chart out through the headless entry point, without a
// widget and without waiting for a frame.
class AutoFitProbe {
public:
    AutoFitProbe(StageChartLook look, QSizeF area) : m_look(std::move(look)), m_area(area) {}

    bool operator()(double size) const;

private:
    StageChartLook m_look;
    QSizeF m_area;
};
