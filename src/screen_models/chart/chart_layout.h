#pragma once

#include "screen_models/chart/chart_column_flow.h"

#include <QMarginsF>
#include <QSizeF>
#include <vector>

class ChartContent;

// One layout of a chart in its scroll area: where the flow put the rows, and whether the whole
// chart fits the visible height (then the area does not scroll).
struct ChartLayout {
    ChartFlowLayout flow;
    QMarginsF padding;
    double aboveFlow = 0; // the song notes block
    double belowFlow = 0; // the unanchored notes block
    double visibleHeight = 0;
    bool fits = true;

    // The scrolled content's height: the flow and the note blocks inside the padding.
    double contentHeight() const { return padding.top() + aboveFlow + flow.size.height() + belowFlow + padding.bottom(); }
    // The vertical scroll range over an area `viewportHeight` pixels high, in whole pixels: 0
    // exactly when the chart fits.
    int scrollMaximum(int viewportHeight) const;
};

// The one layout entry point, with or without a widget: the chart's rows in an area (the scroll
// view's size; an infinite height for a host without a bounded height) inside the padding.
// `reservations` are the least heights of rows that carry note cards; the note blocks stand
// above and below the columns, which still try to fit the whole visible height.
ChartLayout layOutChart(const ChartContent &content, QSizeF area, QMarginsF padding, ChartColumnFlow &flow,
                        std::vector<double> reservations = {}, double aboveFlow = 0, double belowFlow = 0);
