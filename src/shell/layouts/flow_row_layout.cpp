/*
 * Breaks items into lines greedily: a line takes items while their hints fit the width, then is
 * placed as a whole. The same arrange() serves the dry run that finds the height and the run that
 * sets geometry, so both break lines alike.
 */
#include "shell/layouts/flow_row_layout.h"

#include <QWidget>
#include <algorithm>

FlowRowLayout::FlowRowLayout(int spacing, int lineSpacing, QWidget *parent) : WrappingLayout(spacing, lineSpacing, parent) {}

QSize FlowRowLayout::minimumSize() const
{
    // One item per line at the narrowest.
    QSize size;
    for (const QLayoutItem *item : items())
        size = size.expandedTo(item->sizeHint());
    return size;
}

QSize FlowRowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : items()) {
        // Spacing follows only a width already above zero: hints 40 and 30 with spacing 8 give 40,
        // then 78.
        width += item->sizeHint().width() + (width > 0 ? itemSpacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

QSize FlowRowLayout::arrange(const QRect &rect, bool apply) const
{
    const QList<QLayoutItem *> &all = items();
    int top = rect.y();
    int widest = 0;
    int index = 0;
    while (index < all.size()) {
        // Take as many items as fit the line (at least one), then place them centred on it.
        int end = index;
        int lineWidth = 0;
        int lineHeight = 0;
        while (end < all.size()) {
            const QSize hint = all[end]->sizeHint();
            const int next = lineWidth + (end > index ? itemSpacing() : 0) + hint.width();
            // The first item is taken even when too wide, or index would never advance. With width
            // 100, spacing 10 and hints 50, 40, 30, the second reaches exactly 100 and stays; the
            // third would reach 140 and wraps.
            if (end > index && next > rect.width())
                break;
            lineWidth = next;
            lineHeight = std::max(lineHeight, hint.height());
            ++end;
        }
        if (apply) {
            int x = m_lineAlignment.testFlag(Qt::AlignRight) ? rect.x() + rect.width() - lineWidth : rect.x();
            for (int i = index; i < end; ++i) {
                const QSize hint = all[i]->sizeHint();
                all[i]->setGeometry(QRect(QPoint(x, top + (lineHeight - hint.height()) / 2), hint));
                x += hint.width() + itemSpacing();
            }
        }
        widest = std::max(widest, lineWidth);
        top += lineHeight + (end < all.size() ? lineSpacing() : 0);
        index = end;
    }
    return {widest, top - rect.y()};
}
