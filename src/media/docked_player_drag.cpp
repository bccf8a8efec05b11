/*
 * Tracks one drag of the docked player in pixels, while the resting place is a fraction that the
 * caller keeps. start, move and end need both sizes from layout to have an effect on the place.
 */
#include "media/docked_player_drag.h"

void DockedPlayerDrag::layout(QSizeF area, std::optional<QSizeF> dock)
{
    m_area = area;
    m_dock = dock;
}

std::optional<QPointF> DockedPlayerDrag::topLeft(dockGeometry::Fraction stored) const
{
    if (!m_area || !m_dock)
        return std::nullopt;
    return m_offset ? *m_offset : dockGeometry::pixelOf(stored, *m_area, *m_dock);
}

void DockedPlayerDrag::start(dockGeometry::Fraction stored)
{
    if (m_area && m_dock)
        m_offset = dockGeometry::pixelOf(stored, *m_area, *m_dock);
}

void DockedPlayerDrag::move(QPointF delta)
{
    if (m_area && m_dock && m_offset)
        m_offset = dockGeometry::limit(*m_offset + delta, *m_area, *m_dock);
}

std::optional<dockGeometry::Fraction> DockedPlayerDrag::end()
{
    // Clears the offset before the checks, so the drag is over even when no place can be answered.
    const std::optional<QPointF> offset = std::exchange(m_offset, std::nullopt);
    if (!m_area || !m_dock || !offset)
        return std::nullopt;
    return dockGeometry::fractionOf(dockGeometry::snap(*offset, *m_area, *m_dock), *m_area, *m_dock);
}
