#pragma once

#include "screen_models/chart_view/chart_view_commands.h"
#include "shell/keyboard/key_combination.h"

#include <vector>

std::vector<KeyCombination> keyCombinationsOf(const std::vector<ChartKey> &keys);

// Each action's keys text as its row in the key table shows it in the help.
ChartActionKeys chartActionKeys(const std::vector<ChartShortcutRow> &rows);
