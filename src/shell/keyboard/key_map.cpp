/*
 * Keeps the bindings in a vector for their order and a hash from combination to vector position
 * for lookup.
 */
#include "shell/keyboard/key_map.h"

void KeyMap::bind(const KeyCombination &combination, const Intent &intent)
{
    const auto found = m_index.constFind(combination);
    if (found != m_index.constEnd()) {
        m_bindings[*found].second = intent;
        return;
    }
    m_index.insert(combination, m_bindings.size());
    m_bindings.emplace_back(combination, intent);
}

// The result points into the vector, so a later bind may invalidate it.
const Intent *KeyMap::find(const KeyCombination &combination) const
{
    const auto found = m_index.constFind(combination);
    return found == m_index.constEnd() ? nullptr : &m_bindings[*found].second;
}
