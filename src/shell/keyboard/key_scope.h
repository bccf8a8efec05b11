#pragma once

#include "shell/keyboard/action_table.h"
#include "shell/keyboard/key_map.h"

#include <QObject>
#include <functional>

class QWidget;

// The key map and action table bound around one widget: keys that reach the widget from
// inside it meet this map, and intents raised inside it find these actions. A key handler, when
// set, sees such keys before the map (a list's own keys).
class KeyScope final : public QObject {
    Q_OBJECT
public:
    // The widget's scope, created on first use; it lives as long as the widget.
    static KeyScope *on(QWidget *widget);
    // The widget's scope, or none.
    static KeyScope *find(const QObject *widget);

    void setKeyMap(KeyMap map) { m_keyMap = std::move(map); }
    const KeyMap &keyMap() const { return m_keyMap; }

    void setAction(IntentKind kind, Action action) { m_actions.set(kind, std::move(action)); }
    const ActionTable &actions() const { return m_actions; }

    // Answers whether it consumed the key.
    using KeyHandler = std::function<bool(const KeyPress &press)>;
    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }
    const KeyHandler &keyHandler() const { return m_keyHandler; }

private:
    explicit KeyScope(QWidget *widget);

    KeyMap m_keyMap;
    ActionTable m_actions;
    KeyHandler m_keyHandler;
};
