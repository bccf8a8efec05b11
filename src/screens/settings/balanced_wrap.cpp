/*
 * Lays items out in lines whose lengths come from balancedRunCounts(); measuring and placing share
 * arrange(), so both follow the same line breaks.
 */
#include "screens/settings/balanced_wrap.h"

#include "screen_models/settings/balanced_run_counts.h"

#include <algorithm>

BalancedWrap::BalancedWrap(int spacing, int lineSpacing, QWidget *parent) : WrappingLayout(spacing, lineSpacing, parent) {}

QSize BalancedWrap::minimumSize() const
{
    // One item per line at the narrowest.
    QSize size;
    // Takes the largest width and height separately: 80x20 and 50x30 give 80x30.
    for (const QLayoutItem *item : items())
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize BalancedWrap::sizeHint() const
{
    // A practically unlimited width measures the items without placing them.
    return arrange(QRect(0, 0, QWIDGETSIZE_MAX, 0), false);
}

QSize BalancedWrap::arrange(const QRect &rect, bool apply) const
{
    const QList<QLayoutItem *> &all = items();
    std::vector<QSize> sizes;
    std::vector<double> widths;
    for (const QLayoutItem *item : all) {
        const QSize hint = item->sizeHint();
        // An item wider than the rectangle is narrowed to fit.
        sizes.emplace_back(std::min(hint.width(), rect.width()), hint.height());
        widths.push_back(sizes.back().width());
    }
    int top = rect.y();
    int widest = 0;
    std::size_t next = 0;
    const std::vector<int> lines = balancedRunCounts(widths, rect.width(), itemSpacing());
    for (std::size_t line = 0; line < lines.size(); ++line) {
        int x = rect.x();
        int height = 0;
        for (int i = 0; i < lines[line]; ++i, ++next) {
            if (apply)
                all[static_cast<qsizetype>(next)]->setGeometry(QRect(QPoint(x, top), sizes[next]));
            x += sizes[next].width() + itemSpacing();
            height = std::max(height, sizes[next].height());
        }
        // x has run one spacing too far: widths 40 and 30 with spacing 8 end at 86, so the line is
        // 78 wide.
        widest = std::max(widest, x - itemSpacing() - rect.x());
        top += height + (line + 1 < lines.size() ? lineSpacing() : 0);
    }
    return {widest, top - rect.y()};
}
