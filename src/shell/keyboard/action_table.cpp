/*
 * Keeps one action per intent kind in a vector searched front to back; a pointer from find holds
 * only until the next set, which may move the entries.
 */
#include "shell/keyboard/action_table.h"

void ActionTable::set(IntentKind kind, Action action)
{
    for (auto &[existing, current] : m_actions) {
        if (existing == kind) {
            current = std::move(action);
            return;
        }
    }
    m_actions.emplace_back(kind, std::move(action));
}

const Action *ActionTable::find(IntentKind kind) const
{
    for (const auto &[existing, action] : m_actions) {
        if (existing == kind)
            return &action;
    }
    return nullptr;
}
