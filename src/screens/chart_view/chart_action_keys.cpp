/*
 * Turns the rows of the chart shortcut table into a label text per action, converting the table's
 * keys to key combinations in the same order on the way.
 */
#include "screens/chart_view/chart_action_keys.h"

#include "shell/keyboard/keys_label.h"

std::vector<KeyCombination> keyCombinationsOf(const std::vector<ChartKey> &keys)
{
    std::vector<KeyCombination> combinations;
    for (const ChartKey &key : keys)
        combinations.push_back(KeyCombination{key.key, key.control, key.shift});
    return combinations;
}

ChartActionKeys chartActionKeys(const std::vector<ChartShortcutRow> &rows)
{
    ChartActionKeys keys;
    for (const ChartShortcutRow &row : rows) {
        // Rows without an action add nothing.
        if (row.action)
            keys.texts.emplace(*row.action, shownKeysLabel(keyCombinationsOf(row.activators), keyCombinationsOf(row.shownKeys), row.separator));
    }
    return keys;
}
