#include "shell/keyboard/key_dispatcher.h"

#include "common/errors.h"
#include "common/log.h"
#include "shell/keyboard/key_scope.h"

#include <QKeyEvent>
#include <QWidget>
#include <vector>

namespace {

std::vector<KeyScope *> scopesOutward(QWidget *focused)
{
    std::vector<KeyScope *> scopes;
    for (QWidget *widget = focused; widget; widget = widget->parentWidget()) {
        if (KeyScope *scope = KeyScope::find(widget))
            scopes.push_back(scope);
    }
    return scopes;
}

// A disabled action stands aside, as if its scope did not bind the intent: a screen that has
// nothing of its own to cancel leaves Esc to the root's back.
const Action *nearestEnabledAction(const std::vector<KeyScope *> &scopes, IntentKind kind)
{
    for (KeyScope *scope : scopes) {
        if (const Action *action = scope->actions().find(kind); action != nullptr && action->isEnabled())
            return action;
    }
    return nullptr;
}

} // namespace

bool KeyDispatcher::dispatch(QWidget *focused, const KeyPress &press)
{
    const std::vector<KeyScope *> scopes = scopesOutward(focused);
    for (KeyScope *scope : scopes) {
        if (const KeyScope::KeyHandler handler = scope->keyHandler()) {
            try {
                if (handler(press))
                    return true;
            } catch (...) {
                logDebugAndStderr(QStringLiteral("Key handler failed: ") + describeException(std::current_exception()));
                return true;
            }
        }
        const Intent *found = scope->keyMap().find(press.combination);
        if (!found)
            continue;
        if (found->kind() == IntentKind::Stop)
            return false;
        const Action *action = nearestEnabledAction(scopes, found->kind());
        if (!action)
            continue;
        // The action may close the widgets that hold the maps.
        const Intent intent = *found;
        const Action chosen = *action;
        try {
            chosen.invoke(intent);
        } catch (...) {
            logDebugAndStderr(QStringLiteral("Key action failed: ") + describeException(std::current_exception()));
        }
        return true;
    }
    return false;
}
