#pragma once

// The operations of a keyboard-walked list or grid that its key handler, its search field and
// its screen use. The selection is a position (0 to count - 1), not an item.
class ListNavigation {
public:
    virtual ~ListNavigation() = default;

    virtual int selectedIndex() const = 0;
    // Selects the index clamped to the list and reveals it; nothing when the list is empty.
    virtual void select(int index) = 0;
    virtual void moveNext() = 0;         // one row down
    virtual void movePrevious() = 0;     // one row up
    virtual void moveRight() = 0;        // one item forward
    virtual void moveLeft() = 0;         // one item back
    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNextPage() = 0;     // 10 rows in a list, 4 in a grid
    virtual void movePreviousPage() = 0;
    // Scrolls the item into view after the frame without selecting it.
    virtual void revealIndex(int index) = 0;
    virtual void openSelected() = 0;
    virtual void deleteSelected() = 0;
};
