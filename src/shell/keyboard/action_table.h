#pragma once

#include "shell/keyboard/intent.h"

#include <functional>
#include <utility>
#include <vector>

// What runs for an intent; a disabled action lets the key travel on to the actions further out.
struct Action {
    std::function<void(const Intent &)> invoke;
    std::function<bool()> enabledWhen; // none = always enabled

    bool isEnabled() const { return !enabledWhen || enabledWhen(); }

    static Action run(std::function<void()> callback, std::function<bool()> enabledWhen = {})
    {
        return {[callback = std::move(callback)](const Intent &) { callback(); }, std::move(enabledWhen)};
    }
    // Consumes the key and does nothing.
    static Action nothing()
    {
        return {[](const Intent &) {}, {}};
    }
};

// Intent kinds to actions; setting a kind again replaces its action.
class ActionTable {
public:
    void set(IntentKind kind, Action action);
    const Action *find(IntentKind kind) const;
    bool isEmpty() const { return m_actions.empty(); }

private:
    std::vector<std::pair<IntentKind, Action>> m_actions;
};
