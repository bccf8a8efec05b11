#pragma once

#include "shell/keyboard/key_combination.h"

#include <QString>
#include <vector>

// The keys text shown for a list of combinations, as the help and the menu draw it: each key once,
// in list order, one from the next by the separator ("Shift+F10 or Menu"). A key's modifiers are written
// "Ctrl+Shift+Alt+Meta+"; a key listed with several modifier sets shows only the modifiers all of
// them hold (a key that works with or without Shift reads as the bare key). Return and the keypad
// Enter are both "Enter"; "=" listed with the keypad "+" is the "+" key. The "+" and "-" keys take
// their modifiers with a space ("Shift +", "Ctrl -"), since a "+" there would join nothing. No
// combinations: the empty text.
QString keysLabelOf(const std::vector<KeyCombination> &combinations, const QString &separator = QStringLiteral(" or "));

// The text of a binding that shows other keys than it binds: of the shown keys, or of its
// activators where it shows none.
QString shownKeysLabel(const std::vector<KeyCombination> &activators, const std::vector<KeyCombination> &shownKeys,
                       const QString &separator = QStringLiteral(" or "));

// The name of one key as the keys texts write it ("PgDn", "Esc", "F3", "=").
QString keyName(int key);
