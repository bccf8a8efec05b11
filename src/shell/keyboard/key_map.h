#pragma once

#include "shell/keyboard/intent.h"
#include "shell/keyboard/key_combination.h"

#include <QHash>
#include <utility>
#include <vector>

// Key combinations to intents, in insertion order; binding a present combination again
// keeps its place and takes the later intent.
class KeyMap {
public:
    void bind(const KeyCombination &combination, const Intent &intent);
    const Intent *find(const KeyCombination &combination) const;
    const std::vector<std::pair<KeyCombination, Intent>> &bindings() const { return m_bindings; }
    bool isEmpty() const { return m_bindings.empty(); }

private:
    std::vector<std::pair<KeyCombination, Intent>> m_bindings;
    QHash<KeyCombination, std::size_t> m_index;
};
