#pragma once

#include "shell/keyboard/intent.h"
#include "shell/keyboard/key_combination.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// One key binding and one help row. Without activators and intent it documents keys
// handled elsewhere.
struct ShortcutEntry {
    std::vector<KeyCombination> activators;
    QString keysLabel;
    QString description;
    std::optional<Intent> intent;
    bool isGesture = false;
    std::optional<QString> group;         // help section; none = the screen's own section
    bool hiddenInHelp = false;
    std::function<bool()> enabledWhen;    // none = always listed
    std::optional<QSet<QString>> hiddenOnScreens;

    bool isListedInHelp() const { return !hiddenInHelp && (!enabledWhen || enabledWhen()); }
};
