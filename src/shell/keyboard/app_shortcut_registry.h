#pragma once

#include "common/observable/broadcast.h"
#include "shell/keyboard/key_map.h"
#include "shell/keyboard/shortcut_entry.h"

#include <QHash>
#include <QString>
#include <vector>

// The universal keys and the keys each screen registered, by screen name. One instance
// for the application, created at start and handed to whoever needs it.
class AppShortcutRegistry {
public:
    // The fourteen universal rows, in help order.
    static const std::vector<ShortcutEntry> &universal();
    // The keys text of the universal row bound to the intent ("Ctrl+Enter" for Confirm); empty for none.
    static QString universalKeysLabel(IntentKind intent);
    static KeyMap universalShortcutMap();

    // Replaces any earlier registration under the name.
    void registerScreen(const QString &screenName, std::vector<ShortcutEntry> entries, const void *owner);
    // Removes the registration only when the owner made it.
    void unregisterScreen(const QString &screenName, const void *owner);

    std::vector<ShortcutEntry> forScreen(const QString &screenName) const;
    // The universal bindings followed by the screen's; a later entry takes over a combination.
    KeyMap shortcutMapFor(const QString &screenName) const;

    // Tells listeners the name of a screen whose registration changed.
    Broadcast<QString> &changed() { return m_changed; }

private:
    struct Registration {
        std::vector<ShortcutEntry> entries;
        const void *owner = nullptr;
    };
    QHash<QString, Registration> m_screens;
    Broadcast<QString> m_changed;
};
