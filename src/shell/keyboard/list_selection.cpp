/*
 * Works out where a keyboard selection lands and reports changes. Moves end in select, which
 * clamps the index, and setSelected is the one place that stores it and calls the callback.
 */
#include "shell/keyboard/list_selection.h"

#include <algorithm>

int rowMoveTarget(int selected, int deltaRows, int count, int columns)
{
    const int c = std::max(1, columns);
    const int row = selected / c;
    const int column = selected % c;
    // count must be at least 1, or the clamp bounds below would cross; moveRows checks this first.
    const int lastRow = (count - 1) / c;
    const int newRow = std::clamp(row + deltaRows, 0, lastRow);
    // With 10 items in 4 columns, one row down from 7 gives 3 + 4 * 2 = 11, cut to 9.
    return std::min(column + c * newRow, count - 1);
}

bool ListSelection::setShape(int count, int columns)
{
    // The columns are updated even when the count is unchanged and the answer is false.
    m_columns = std::max(1, columns);
    if (count == m_count)
        return false;
    // Stored before setSelected, so the callback already sees the new count.
    m_count = count;
    if (count == 0)
        setSelected(0);
    else if (m_selected >= count)
        setSelected(count - 1);
    return true;
}

std::optional<int> ListSelection::select(int index)
{
    if (m_count == 0)
        return std::nullopt;
    const int target = std::clamp(index, 0, m_count - 1);
    setSelected(target);
    return target;
}

std::optional<int> ListSelection::moveRows(int deltaRows)
{
    if (m_count == 0)
        return std::nullopt;
    return select(rowMoveTarget(m_selected, deltaRows, m_count, m_columns));
}

void ListSelection::setSelected(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    if (m_onChanged)
        m_onChanged(index);
}
