/*
 * Lays the chart out in an area and works out how far it scrolls. layOutChart takes the padding
 * off the area, lets the column flow place the rows, then checks the height of flow and note
 * blocks together.
 */
#include "screen_models/chart/chart_layout.h"

#include "screen_models/chart/chart_content.h"

#include <algorithm>
#include <cmath>

// A content height of 1000.4 over a 600 pixel viewport gives 1001 - 600 = 401.
int ChartLayout::scrollMaximum(int viewportHeight) const
{
    if (fits)
        return 0;
    // Whole pixels rounded up, and at least one: a chart that does not fit always scrolls.
    return std::max(int(std::ceil(contentHeight())) - viewportHeight, 1);
}

ChartLayout layOutChart(const ChartContent &content, QSizeF area, QMarginsF padding, ChartColumnFlow &flow,
                        std::vector<double> reservations, double aboveFlow, double belowFlow)
{
    ChartLayout layout;
    layout.padding = padding;
    layout.aboveFlow = aboveFlow;
    layout.belowFlow = belowFlow;
    layout.visibleHeight = std::isinf(area.height()) ? ChartColumnFlow::kUnbounded
                                                     : area.height() - padding.top() - padding.bottom();
    // Padding wider than the area leaves a width of 0, not a negative one.
    const double chartWidth = std::max(0.0, area.width() - padding.left() - padding.right());
    ChartColumnFlow::Settings settings{layout.visibleHeight, content.rowKinds(), std::move(reservations)};
    layout.flow = flow.layout(content, settings, chartWidth);
    // The flow was offered the full visible height, so note blocks can still make the chart
    // scroll.
    layout.fits = std::isinf(layout.visibleHeight) || aboveFlow + layout.flow.size.height() + belowFlow <= layout.visibleHeight;
    return layout;
}
