#pragma once

#include "media/dock_geometry.h"

#include <optional>

// The docked player's place over the pages: at its stored fractions, or at the drag offset while
// the user drags it within the area. A drop snaps it to an edge within reach and gives the
// fractions to store, so it keeps its relative place when the window changes size.
class DockedPlayerDrag {
public:
    // The pages area and the dock's size at the last layout; no dock while nothing is docked.
    void layout(QSizeF area, std::optional<QSizeF> dock);
    // The dock's top left corner, or none while nothing is docked.
    std::optional<QPointF> topLeft(dockGeometry::Fraction stored) const;

    void start(dockGeometry::Fraction stored);
    void move(QPointF delta);
    // The fractions of the snapped drop, when a drag was under way over a known area; the drag
    // ends in every case.
    std::optional<dockGeometry::Fraction> end();
    // A cancelled drag keeps its offset until the next drag or until nothing is docked.
    void clearOffset() { m_offset.reset(); }
    bool hasOffset() const { return m_offset.has_value(); }

private:
    std::optional<QSizeF> m_area;
    std::optional<QSizeF> m_dock;
    std::optional<QPointF> m_offset;
};
