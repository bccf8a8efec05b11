#pragma once

#include <functional>
#include <optional>

// Rows of a page move: 10 in a list, 4 in a grid.
inline constexpr int kListPageRows = 10;
inline constexpr int kGridPageRows = 4;

// The index `deltaRows` rows from `selected` in `count` items laid out in `columns` columns: the
// row is clamped to the first and last row and the column kept, or the last item when the column
// lies past the end of a short last row.
int rowMoveTarget(int selected, int deltaRows, int count, int columns);

// The keyboard selection of a list or grid, as a position. Every move selects a target and tells
// `onChanged` when the target differs from the previous selection.
class ListSelection {
public:
    explicit ListSelection(std::function<void(int)> onChanged = {}) : m_onChanged(std::move(onChanged)) {}

    int selected() const { return m_selected; }
    int count() const { return m_count; }
    int columns() const { return m_columns; }
    void setOnChanged(std::function<void(int)> onChanged) { m_onChanged = std::move(onChanged); }

    // A new count keeps the position: 0 when the list is empty, the last item when the old
    // selection lies past the end. Answers whether the count changed.
    bool setShape(int count, int columns);

    // Each answers the selected target, or none for an empty list.
    std::optional<int> select(int index);
    std::optional<int> moveRows(int deltaRows);
    std::optional<int> moveNext() { return moveRows(1); }
    std::optional<int> movePrevious() { return moveRows(-1); }
    std::optional<int> moveNextPage() { return moveRows(pageRows()); }
    std::optional<int> movePreviousPage() { return moveRows(-pageRows()); }
    std::optional<int> moveRight() { return select(m_selected + 1); }
    std::optional<int> moveLeft() { return select(m_selected - 1); }
    std::optional<int> moveFirst() { return select(0); }
    std::optional<int> moveLast() { return select(m_count - 1); }

private:
    int pageRows() const { return m_columns > 1 ? kGridPageRows : kListPageRows; }
    void setSelected(int index);

    std::function<void(int)> m_onChanged;
    int m_count = 0;
    int m_columns = 1;
    int m_selected = 0;
};
