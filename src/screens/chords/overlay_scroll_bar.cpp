/*
 * Mirrors a scroll area's own bar, which is switched off, onto a second bar laid over the area's
 * edge. Range and steps come from the inner bar, while values pass both ways; that exchange ends
 * by itself because a slider emits valueChanged only when its value differs.
 */
#include "screens/chords/overlay_scroll_bar.h"

#include <QEvent>
#include <QScrollArea>
#include <QStyle>

OverlayScrollBar::OverlayScrollBar(QScrollArea *area, Qt::Orientation orientation)
    : QScrollBar(orientation, area), m_area(area),
      m_inner(orientation == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar())
{
    setFocusPolicy(Qt::NoFocus);
    if (orientation == Qt::Vertical)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_inner, &QScrollBar::rangeChanged, this, [this](int minimum, int maximum) {
        setRange(minimum, maximum);
        setPageStep(m_inner->pageStep());
        setSingleStep(m_inner->singleStep());
        setVisible(maximum > minimum);
    });
    connect(m_inner, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
    connect(this, &QScrollBar::valueChanged, m_inner, &QScrollBar::setValue);
    setRange(m_inner->minimum(), m_inner->maximum());
    setVisible(m_inner->maximum() > m_inner->minimum());
    area->installEventFilter(this);
    place();
}

bool OverlayScrollBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange))
        place();
    // The area still has to handle its own event, so nothing is consumed.
    return false;
}

void OverlayScrollBar::place()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QRect area = m_area->rect();
    // QRect's right is left + width - 1, hence the added 1: in an area 200 wide, an extent of 10
    // puts the bar at x = 190.
    if (orientation() == Qt::Vertical)
        setGeometry(area.right() + 1 - extent, area.top(), extent, area.height());
    else
        setGeometry(area.left(), area.bottom() + 1 - extent, area.width(), extent);
    raise();
}
