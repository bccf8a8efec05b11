/*
 * Breaks the items into lines greedily by their size hints and places them. Both passes go through
 * arrange: setGeometry runs it to move the items and heightForWidth runs it without moving them,
 * so the height promised to the parent is the height later used. The layout owns its items, and
 * the destructor deletes those still in it.
 */
#include "ui/widgets/flow_row_layout.h"

#include <QWidget>
#include <algorithm>

FlowRowLayout::FlowRowLayout(int spacing, int lineSpacing, QWidget *parent)
    : QLayout(parent), m_spacing(spacing), m_lineSpacing(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowRowLayout::~FlowRowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowRowLayout::takeAt(int index)
{
    // The null for an index out of range is what ends the destructor's loop.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowRowLayout::minimumSize() const
{
    // One item per line at the narrowest.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->sizeHint());
    return size;
}

QSize FlowRowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        width += item->sizeHint().width() + (width > 0 ? m_spacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

void FlowRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRowLayout::arrange(const QRect &rect, bool apply) const
{
    int top = rect.y();
    int index = 0;
    while (index < m_items.size()) {
        // Take as many items as fit the line (at least one), then place them centred on it.
        int end = index;
        int lineWidth = 0;
        int lineHeight = 0;
        while (end < m_items.size()) {
            const QSize hint = m_items[end]->sizeHint();
            const int next = lineWidth + (end > index ? m_spacing : 0) + hint.width();
            // With a width of 100 and a spacing of 10, hints of 40, 40 and 30 add up to 40, 90 and
            // 130, so the third wraps. The first item is taken even when it is too wide; otherwise
            // the outer loop would never advance.
            if (end > index && next > rect.width())
                break;
            lineWidth = next;
            lineHeight = std::max(lineHeight, hint.height());
            ++end;
        }
        if (apply) {
            int x = m_lineAlignment.testFlag(Qt::AlignRight) ? rect.x() + rect.width() - lineWidth : rect.x();
            for (int i = index; i < end; ++i) {
                const QSize hint = m_items[i]->sizeHint();
                m_items[i]->setGeometry(QRect(QPoint(x, top + (lineHeight - hint.height()) / 2), hint));
                x += hint.width() + m_spacing;
            }
        }
        // Line spacing goes only between lines: two lines of 20 with 5 between them make 45.
        top += lineHeight + (end < m_items.size() ? m_lineSpacing : 0);
        index = end;
    }
    return top - rect.y();
}
