/*
 * Maps the autoscroller's exact offsets onto the bar's whole pixels; once the area is gone, reads
 * give zero or nullopt and jumpTo() does nothing.
 */
#include "screens/autoscroll/scroll_area_position.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <cmath>

bool ScrollAreaPosition::attached() const
{
    return m_area && m_area->isVisible();
}

double ScrollAreaPosition::offset() const
{
    return m_area ? m_area->verticalScrollBar()->value() : 0;
}

double ScrollAreaPosition::maxExtent() const
{
    return m_area ? m_area->verticalScrollBar()->maximum() : 0;
}

void ScrollAreaPosition::jumpTo(double offset)
{
    // Rounded, not cut: 10.6 lands on 11, where the cast alone gives 10.
    if (m_area)
        m_area->verticalScrollBar()->setValue(static_cast<int>(std::lround(offset)));
}

std::optional<double> ScrollAreaPosition::devicePixelRatio() const
{
    if (!m_area || !m_area->isVisible())
        return std::nullopt;
    return m_area->devicePixelRatioF();
}
