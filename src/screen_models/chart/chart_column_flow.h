#pragma once

#include "screen_models/chart/chart_flow_geometry.h"
#include "screen_models/chart/chart_row_kind.h"
#include "screen_models/chart/column_packing.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

class MeasurableRows;

// Where one layout of the flow put everything, relative to the flow's top left.
struct ChartFlowLayout {
    std::vector<QRectF> rowRects; // each row: its column's x and width, its laid-out height
    std::vector<double> dividerXs; // the middle of each gutter
    QSizeF size;
    ChartFlowGeometry geometry;
};

// Lays a chart's rows out in columns so the whole chart fits the visible height whenever it can:
// the rows in one column when they fit; else columns as wide as the widest row, as many as the
// width holds (at most six first); else, in a flow at least 1032 wide, 2 to 6 columns in which
// rows wrap; else one column that the host scrolls. Columns are balanced to end at about the
// same height. After each layout it can report the geometry it chose, after the frame.
class ChartColumnFlow {
public:
    static constexpr int kMaxColumns = 6;
    static constexpr double kGutterPx = 32;
    static constexpr double kSmallestGutterPx = 24;
    static constexpr double kLargestGutterPx = 160;
    static constexpr double kWrappingFlowWidthPx = 1032;

    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

    struct Settings {
        double viewportHeight = kUnbounded; // every column must fit it
        std::vector<ChartRowKind> rowKinds; // one per row
        // Per row, the least height it is laid out with; entries not above 0 (or not finite) and
        // rows past the end reserve nothing.
        std::vector<double> rowOverlayReservations;
    };

    using GeometryReceiver = std::function<void(const ChartFlowGeometry &)>;

    ChartColumnFlow() = default;
    ChartColumnFlow(const ChartColumnFlow &) = delete;
    ChartColumnFlow &operator=(const ChartColumnFlow &) = delete;

    // A receiver given after none forgets the last report, so the next layout reports to it.
    void setOnGeometry(GeometryReceiver receiver);

    // The rows at the flow's width; reports the geometry when it differs from the last one.
    ChartFlowLayout layout(const MeasurableRows &rows, const Settings &settings, double maxWidth);

private:
    void reportGeometry(const ChartFlowGeometry &geometry);

    GeometryReceiver m_onGeometry;
    std::optional<ChartFlowGeometry> m_lastReported;
    // The deferred reports end with the flow.
    QObject m_reports;
};
