/*
 * Wraps items into lines whose item counts come from balancedRunCounts. arrange serves both
 * measuring and placing: sizeHint and heightForWidth run it without touching the items, and
 * setGeometry runs it with apply set, so the measured height matches the placed one for the same
 * width.
 */
#include "ui/settings/balanced_wrap.h"

#include "ui/settings/model/balanced_run_counts.h"

#include <algorithm>

BalancedWrap::BalancedWrap(int spacing, int lineSpacing, QWidget *parent) : QLayout(parent), m_spacing(spacing), m_lineSpacing(lineSpacing)
{
    // arrange works in the bare rectangle and does not read the margins, so they are kept at zero.
    setContentsMargins(0, 0, 0, 0);
}

BalancedWrap::~BalancedWrap()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void BalancedWrap::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *BalancedWrap::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize BalancedWrap::minimumSize() const
{
    // One item per line at the narrowest.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize BalancedWrap::sizeHint() const
{
    return arrange(QRect(0, 0, QWIDGETSIZE_MAX, 0), false);
}

void BalancedWrap::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize BalancedWrap::arrange(const QRect &rect, bool apply) const
{
    std::vector<QSize> sizes;
    std::vector<double> widths;
    for (const QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        sizes.emplace_back(std::min(hint.width(), rect.width()), hint.height());
        widths.push_back(sizes.back().width());
    }
    int top = rect.y();
    int widest = 0;
    std::size_t next = 0;
    const std::vector<int> lines = balancedRunCounts(widths, rect.width(), m_spacing);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        int x = rect.x();
        int height = 0;
        // next runs on across the lines, so the counts must add up to the number of items.
        for (int i = 0; i < lines[line]; ++i, ++next) {
            if (apply)
                m_items[static_cast<qsizetype>(next)]->setGeometry(QRect(QPoint(x, top), sizes[next]));
            x += sizes[next].width() + m_spacing;
            height = std::max(height, sizes[next].height());
        }
        // x has one spacing too many after the last item: widths 100 and 80 with spacing 8 leave x
        // 196 past the left edge, and the line is 188 wide.
        widest = std::max(widest, x - m_spacing - rect.x());
        top += height + (line + 1 < lines.size() ? m_lineSpacing : 0);
    }
    return {widest, top - rect.y()};
}
