/*
 * Hashes a flow geometry over the same six fields that its equality compares, so equal geometries
 * get equal hashes.
 */
#include "screen_models/chart/chart_flow_geometry.h"

#include <QHashFunctions>

size_t qHash(const ChartFlowGeometry &geometry, size_t seed) noexcept
{
    seed = qHashMulti(seed, geometry.columnCount, geometry.columnWidth, geometry.gutter, geometry.contentWidth,
                      geometry.availableWidth);
    return qHashRange(geometry.columnStarts.begin(), geometry.columnStarts.end(), seed);
}
