/*
 * Chooses and computes the column layout of a chart from row sizes that it asks for at several
 * widths. Each layout call tries its candidates in a fixed order and returns at the first one
 * whose packing fits, with a single column as both the shortcut and the fallback. Every outcome
 * passes through one closing step that adds the content width and hands the geometry to the
 * reporting code. Between calls only the receiver, the last reported geometry and the pending
 * reports persist, so the layout itself depends on nothing but its arguments.
 */
#include "screen_models/chart/chart_column_flow.h"

#include "common/async/after_frame.h"
#include "screen_models/chart/measurable_rows.h"

#include <algorithm>
#include <cmath>

namespace {

// One layout's view of the rows: their kinds, reservations and measured sizes.
class FlowRows {
public:
    FlowRows(const MeasurableRows &rows, const ChartColumnFlow::Settings &settings)
        : m_rows(rows), m_settings(settings), m_count(rows.rowCount())
    {
        m_kinds.reserve(std::size_t(m_count));
        // The list of kinds may be shorter than the rows: the rest count as lines, so kinds() has
        // one entry per row and can be indexed by row number.
        for (int row = 0; row < m_count; ++row)
            m_kinds.push_back(row < int(settings.rowKinds.size()) ? settings.rowKinds[std::size_t(row)] : ChartRowKind::line);
    }

    int count() const { return m_count; }
    const std::vector<ChartRowKind> &kinds() const { return m_kinds; }

    double reservation(int row) const
    {
        if (row >= int(m_settings.rowOverlayReservations.size()))
            return 0;
        const double value = m_settings.rowOverlayReservations[std::size_t(row)];
        return std::isfinite(value) && value > 0 ? value : 0;
    }

    std::vector<double> heightsAt(double width) const
    {
        std::vector<double> heights;
        heights.reserve(std::size_t(m_count));
        for (int row = 0; row < m_count; ++row)
            heights.push_back(m_rows.heightForWidth(row, width));
        return heights;
    }

    std::vector<double> naturalWidths() const
    {
        std::vector<double> widths;
        widths.reserve(std::size_t(m_count));
        for (int row = 0; row < m_count; ++row)
            widths.push_back(m_rows.naturalWidth(row));
        return widths;
    }

private:
    // Held by reference, so both must outlive this object; layout() keeps it on its own stack
    // only.
    const MeasurableRows &m_rows;
    const ChartColumnFlow::Settings &m_settings;
    int m_count;
    std::vector<ChartRowKind> m_kinds;
};

// The median natural width of the rows that draw something (the upper middle one for an even count).
double typicalRowWidth(const std::vector<double> &widths, const std::vector<ChartRowKind> &kinds)
{
    std::vector<double> drawn;
    for (std::size_t row = 0; row < widths.size(); ++row) {
        if (kinds[row] != ChartRowKind::spacer && widths[row] > 0)
            drawn.push_back(widths[row]);
    }
    if (drawn.empty())
        return 0;
    // Four drawn widths 10, 20, 30, 40 give index 2, hence 30. Only that position needs to be in
    // order, so a full sort is avoided.
    const auto middle = drawn.begin() + std::ptrdiff_t(drawn.size() / 2);
    std::nth_element(drawn.begin(), middle, drawn.end());
    return *middle;
}

ChartFlowLayout layoutColumns(const FlowRows &rows, const ColumnPacking &packing, const std::vector<double> &heights,
                              double columnWidth, double gutter, double maxWidth)
{
    ChartFlowLayout layout;
    const auto &starts = packing.columnStarts;
    const int columns = int(starts.size());
    // With columns of 300 and a gutter of 32, the first divider is at 332 - 16 = 316, midway
    // between 300 and 332.
    for (int i = 1; i < columns; ++i)
        layout.dividerXs.push_back(i * (columnWidth + gutter) - gutter / 2);
    layout.rowRects.resize(std::size_t(rows.count()));
    // The packing was computed from measured heights alone; a row's reservation can make its
    // column taller, so the maximum is taken again below.
    double tallest = packing.tallest;
    for (int c = 0; c < columns; ++c) {
        const int end = c + 1 < columns ? starts[std::size_t(c + 1)] : rows.count();
        const double x = c * (columnWidth + gutter);
        double y = 0;
        for (int row = starts[std::size_t(c)]; row < end; ++row) {
            // A spacer at the top of a column collapses to nothing. Since y then stays 0, further
            // spacers right after it collapse as well.
            const bool topSpacer = y == 0 && rows.kinds()[std::size_t(row)] == ChartRowKind::spacer;
            const double height = topSpacer ? 0 : std::max(heights[std::size_t(row)], rows.reservation(row));
            layout.rowRects[std::size_t(row)] = QRectF(x, y, columnWidth, height);
            y += height;
        }
        tallest = std::max(tallest, y);
    }
    layout.size = QSizeF(maxWidth, tallest);
    layout.geometry = ChartFlowGeometry{columns, columnWidth, gutter, 0, maxWidth, starts};
    return layout;
}

ChartFlowLayout layoutSingleColumn(const FlowRows &rows, const std::vector<double> &heights, double maxWidth)
{
    ChartFlowLayout layout;
    layout.rowRects.resize(std::size_t(rows.count()));
    double total = 0;
    double y = 0;
    for (int row = 0; row < rows.count(); ++row) {
        const double height = std::max(heights[std::size_t(row)], rows.reservation(row));
        layout.rowRects[std::size_t(row)] = QRectF(0, y, maxWidth, height);
        y += height;
        total += heights[std::size_t(row)];
    }
    layout.size = QSizeF(maxWidth, std::max(total, y));
    layout.geometry = ChartFlowGeometry{1, maxWidth, 0, 0, maxWidth, {0}};
    return layout;
}

// The first count, from the most down to two, whose balanced columns fit; then, when the width
// holds more than six, the counts above six. None when no count fits.
std::optional<std::pair<int, ColumnPacking>> contentWidthPacking(const FlowRows &rows, const std::vector<double> &heights,
                                                                 int fitting, double limit)
{
    std::vector<int> counts;
    for (int n = std::min(fitting, ChartColumnFlow::kMaxColumns); n >= 2; --n)
        counts.push_back(n);
    // For a fitting count of 8 and enough rows the order is 6, 5, 4, 3, 2, 7, 8. More columns than
    // rows are not tried here.
    for (int n = ChartColumnFlow::kMaxColumns + 1; n <= std::min(fitting, rows.count()); ++n)
        counts.push_back(n);
    for (int n : counts) {
        ColumnPacking packing = balancedPackChartRows(n, heights, rows.kinds(), limit);
        if (packing.fits)
            return std::make_pair(n, std::move(packing));
    }
    return std::nullopt;
}

} // namespace

void ChartColumnFlow::setOnGeometry(GeometryReceiver receiver)
{
    if (!m_onGeometry && receiver)
        m_lastReported.reset();
    m_onGeometry = std::move(receiver);
}

ChartFlowLayout ChartColumnFlow::layout(const MeasurableRows &measurable, const Settings &settings, double maxWidth)
{
    const FlowRows rows(measurable, settings);
    const double limit = settings.viewportHeight;
    const std::vector<double> naturals = rows.naturalWidths();
    const double contentWidth = naturals.empty() ? 0 : *std::max_element(naturals.begin(), naturals.end());
    const std::vector<double> heights = rows.heightsAt(maxWidth);
    double total = 0;
    for (double height : heights)
        total += height;

    auto finish = [&](ChartFlowLayout layout) {
        layout.geometry.contentWidth = contentWidth;
        reportGeometry(layout.geometry);
        return layout;
    };

    // Without a finite, positive height there is nothing to pack against. The negated comparison
    // also catches NaN, which would pass a plain limit <= 0 test unnoticed.
    if (total <= limit || !(limit > 0) || std::isinf(limit))
        return finish(layoutSingleColumn(rows, heights, maxWidth));

    if (contentWidth > 0 && contentWidth <= maxWidth) {
        // n columns need n - 1 gutters, so one gutter is added to both sides of the division. For
        // a width of 1000 and content of 300, 1024 / 324 gives 3, and 3 * 300 + 2 * 24 = 948 does
        // fit.
        const int fitting = int(std::floor((maxWidth + kSmallestGutterPx) / (contentWidth + kSmallestGutterPx)));
        if (auto found = contentWidthPacking(rows, heights, fitting, limit)) {
            const auto &[n, packing] = *found;
            // Leftover width is shared among the gutters within their limits: three columns of 300
            // in 1000 leave 100, so each gutter is 50. If the packing has a different number of
            // columns than was asked for, the standard gutter is used.
            const double gutter = int(packing.columnStarts.size()) == n
                                      ? std::clamp((maxWidth - n * contentWidth) / (n - 1), kSmallestGutterPx, kLargestGutterPx)
                                      : kGutterPx;
            return finish(layoutColumns(rows, packing, heights, contentWidth, gutter, maxWidth));
        }
    }

    if (maxWidth >= kWrappingFlowWidthPx) {
        const double floor = wrappingColumnFloor(typicalRowWidth(naturals, rows.kinds()));
        for (int n = 2; n <= kMaxColumns; ++n) {
            const double width = (maxWidth - (n - 1) * kGutterPx) / n;
            // Widths shrink as n grows, so once one is below the floor all later ones are too.
            if (width < floor)
                break;
            // Columns this wide hold the widest row without wrapping, and the content-width
            // attempt above has already covered that count with its smaller minimum gutter.
            if (width >= contentWidth)
                continue;
            // Narrower columns make rows wrap and grow, so the heights taken at the full width
            // can't be reused for the packing.
            const std::vector<double> wrapped = rows.heightsAt(width);
            const ColumnPacking packing = balancedPackChartRows(n, wrapped, rows.kinds(), limit);
            if (packing.fits)
                return finish(layoutColumns(rows, packing, wrapped, width, kGutterPx, maxWidth));
        }
    }

    return finish(layoutSingleColumn(rows, heights, maxWidth));
}

void ChartColumnFlow::reportGeometry(const ChartFlowGeometry &geometry)
{
    if (!m_onGeometry || m_lastReported == geometry)
        return;
    // Recorded when queued, not when delivered, so repeated layouts with the same geometry before
    // the frame ends queue one report.
    m_lastReported = geometry;
    runAfterFrame(&m_reports, [this, geometry] {
        // The receiver may have been removed or replaced since the report was queued, so it is
        // looked up again at delivery. The geometry is captured by value because the layout it
        // came from may be gone.
        if (m_onGeometry)
            m_onGeometry(geometry);
    });
}
