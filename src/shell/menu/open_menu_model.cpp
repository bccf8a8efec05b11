/*
 * Decides what a key press means in the open menu and moves the highlight; choosing, stepping and
 * closing are only reported as outcomes, for the caller to carry out. Items keep their given
 * order, while m_rows and m_footer hold indices into them. The highlight is a position that counts
 * the rows first and then the footer, and itemAt turns it into an item index.
 */
#include "shell/menu/open_menu_model.h"

#include <algorithm>

namespace {

bool matches(const std::vector<KeyCombination> &activators, const KeyCombination &combination)
{
    return std::find(activators.begin(), activators.end(), combination) != activators.end();
}

} // namespace

QString triggerKeyCharacter(const KeyCombination &combination)
{
    // Letter key codes equal the upper-case ASCII codes, so Key_A gives "a". Other keys give an
    // empty text, which cannot match typed text, as typedCharacter turns empty input away first.
    if (combination.key >= Qt::Key_Space && combination.key <= Qt::Key_AsciiTilde)
        return QString(QChar(combination.key)).toLower();
    return {};
}

OpenMenuModel::OpenMenuModel(std::vector<GlobalMenuItem> items) : m_items(std::move(items))
{
    // For row, footer cell, row this gives m_rows {0, 2} and m_footer {1}, so position 2 is item
    // 1.
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        (m_items[i].isFooter() ? m_footer : m_rows).push_back(i);
}

int OpenMenuModel::itemAt(int position) const
{
    const int rowCount = static_cast<int>(m_rows.size());
    return position < rowCount ? m_rows[position] : m_footer[position - rowCount];
}

void OpenMenuModel::setHighlight(int position)
{
    if (position >= 0 && position < navigableCount())
        m_highlight = position;
}

bool OpenMenuModel::dividerBeforeRow(int rowIndex) const
{
    if (rowIndex <= 0)
        return false;
    const std::optional<MenuSection> &previous = m_items[m_rows[rowIndex - 1]].section;
    const std::optional<MenuSection> &current = m_items[m_rows[rowIndex]].section;
    // A row without a section gets no divider on either side.
    return previous && current && *previous != *current;
}

MenuKeyOutcome OpenMenuModel::handleKey(const MenuKey &key)
{
    using Kind = MenuKeyOutcome::Kind;
    const KeyCombination &c = key.press.combination;
    // Checked first and whatever the modifiers, so an item or stepper bound to one of these keys
    // does not get it.
    if (c.key == Qt::Key_Escape || c.key == Qt::Key_QuoteLeft || c.key == Qt::Key_F2)
        return {Kind::close};

    // Stepper keys act wherever the highlight stands and come before navigation, so a stepper
    // bound to a plain arrow takes it from the highlight.
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        const std::optional<MenuStepperConfig> &stepper = m_items[i].stepper;
        if (!stepper)
            continue;
        if (matches(stepper->decrementActivators, c))
            return {Kind::decrement, i};
        if (matches(stepper->incrementActivators, c))
            return {Kind::increment, i};
    }

    // The arrow arithmetic below divides by the count, so an empty menu must leave here.
    const int count = navigableCount();
    if (count == 0)
        return {Kind::swallowed};

    const bool plain = !c.control && !c.alt && !c.meta && !c.shift;
    if (plain && (c.key == Qt::Key_Down || c.key == Qt::Key_Up)) {
        // Adding count - 1 steps back without going negative: of 5 positions, Up from 0 gives (0 +
        // 4) % 5 = 4.
        m_highlight = (m_highlight + (c.key == Qt::Key_Down ? 1 : count - 1)) % count;
        return {Kind::moved, itemAt(m_highlight), isRowPosition(m_highlight)};
    }
    const int rowCount = static_cast<int>(m_rows.size());
    // Left and Right wrap within the footer alone: with 3 rows and 4 cells, Right from position 6
    // gives 3 + (3 + 1) % 4 = 3. The highlight being past the rows means the footer has a cell, so
    // the remainder is defined.
    if (plain && (c.key == Qt::Key_Right || c.key == Qt::Key_Left) && !isRowPosition(m_highlight)) {
        const int footerCount = static_cast<int>(m_footer.size());
        const int inFooter = m_highlight - rowCount;
        m_highlight = rowCount + (inFooter + (c.key == Qt::Key_Right ? 1 : footerCount - 1)) % footerCount;
        return {Kind::moved, itemAt(m_highlight), false};
    }
    // Enter on a stepper row is swallowed, since neither minus nor plus is the obvious choice.
    if (plain && (c.key == Qt::Key_Return || c.key == Qt::Key_Enter)) {
        const int item = itemAt(m_highlight);
        return m_items[item].stepper ? MenuKeyOutcome{Kind::swallowed} : MenuKeyOutcome{Kind::choose, item};
    }
    // The typed character goes first, as it follows the keyboard layout; the exact match then
    // covers combinations with Ctrl, Alt or Meta and keys that type no character.
    if (const MenuKeyOutcome typed = typedCharacter(key); typed.kind == Kind::choose)
        return typed;
    return exactMatch(key.press);
}

MenuKeyOutcome OpenMenuModel::typedCharacter(const MenuKey &key) const
{
    const KeyCombination &c = key.press.combination;
    if (c.control || c.alt || c.meta || key.text.isEmpty())
        return {MenuKeyOutcome::Kind::swallowed};
    const QString typed = key.text.toLower();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        for (const KeyCombination &activator : m_items[i].activators) {
            // Shift must agree because both texts are lower-cased: without this test, "A" typed
            // with Shift would also choose an item bound to plain A.
            if (activator.control || activator.alt || activator.meta || activator.shift != c.shift)
                continue;
            if (triggerKeyCharacter(activator) == typed)
                return {MenuKeyOutcome::Kind::choose, i};
        }
    }
    return {MenuKeyOutcome::Kind::swallowed};
}

MenuKeyOutcome OpenMenuModel::exactMatch(const KeyPress &press) const
{
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        // The first item in the given order wins a shared key, whether it is a row or a footer
        // cell.
        if (matches(m_items[i].activators, press.combination))
            return {MenuKeyOutcome::Kind::choose, i};
    }
    return {MenuKeyOutcome::Kind::swallowed};
}
