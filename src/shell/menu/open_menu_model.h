#pragma once

#include "shell/keyboard/key_combination.h"
#include "shell/menu/global_menu_item.h"

#include <QString>
#include <vector>

// What a key did in the open menu.
struct MenuKeyOutcome {
    enum class Kind {
        close,       // Esc, ` or F2
        decrement,   // a stepper's minus key: `item` is the stepper row
        increment,   // a stepper's plus key
        moved,       // the highlight moved; `scrollToRow` when it landed on a row
        choose,      // choose `item`: close the menu first, then run its onInvoke
        swallowed,   // nothing happens, and no screen sees the key
    };
    Kind kind = Kind::swallowed;
    int item = -1; // index into items()
    bool scrollToRow = false;

    bool operator==(const MenuKeyOutcome &) const = default;
};

// A key-down or key-repeat in the open menu: its normalised identity and the text it types.
struct MenuKey {
    KeyPress press;
    QString text;
};

// The open menu's item lists, taken once at the opening, and its highlight. The rows are the
// items outside the app section, the footer the app items, both in list order; the highlight is
// a position in the rows followed by the footer and starts at 0.
class OpenMenuModel {
public:
    explicit OpenMenuModel(std::vector<GlobalMenuItem> items);

    const std::vector<GlobalMenuItem> &items() const { return m_items; }
    // Indices into items() of the rows and of the footer cells.
    const std::vector<int> &rows() const { return m_rows; }
    const std::vector<int> &footer() const { return m_footer; }
    int navigableCount() const { return static_cast<int>(m_rows.size() + m_footer.size()); }
    // The item at a navigable position.
    int itemAt(int position) const;
    bool isRowPosition(int position) const { return position < static_cast<int>(m_rows.size()); }

    int highlight() const { return m_highlight; }
    // The pointer moved onto the item at this navigable position.
    void setHighlight(int position);

    // A divider stands before the row when its section and the previous row's are both set and differ.
    bool dividerBeforeRow(int rowIndex) const;

    // The menu's key steps, in order: close keys; stepper keys; arrows (Up and Down through all,
    // Left and Right wrapping within the footer); Enter; a typed character matching a plain or
    // shifted key; an exact key match; else swallowed. Moves the highlight itself.
    MenuKeyOutcome handleKey(const MenuKey &key);

private:
    MenuKeyOutcome typedCharacter(const MenuKey &key) const;
    MenuKeyOutcome exactMatch(const KeyPress &press) const;

    std::vector<GlobalMenuItem> m_items;
    std::vector<int> m_rows;
    std::vector<int> m_footer;
    int m_highlight = 0;
};

// The label of a key combination's trigger key: its character, lower case, for a character key;
// empty for keys with names (Escape, F1, arrows).
QString triggerKeyCharacter(const KeyCombination &combination);
