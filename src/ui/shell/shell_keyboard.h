#pragma once

#include "common/observable/subscription.h"
#include "keyboard/app_shortcut_registry.h"
#include "keyboard/pending_undo.h"
#include "keyboard/shortcuts_help.h"

#include <QPointer>

class AppKeyFilter;
class AppShortcuts;
class AppRoot;
class GlobalMenuPlace;

// The keyboard framework joined to the app shell: the root shortcuts over the shell's navigator,
// dialog layer and message bar, and the dispatcher behind the hardware-key handlers. Screens
// take the registry, the pending undo and the help from here.
class ShellKeyboard {
public:
    ShellKeyboard(AppRoot &root, AppKeyFilter &keys, GlobalMenuPlace *menu = nullptr);
    ~ShellKeyboard();
    ShellKeyboard(const ShellKeyboard &) = delete;
    ShellKeyboard &operator=(const ShellKeyboard &) = delete;

    AppShortcutRegistry &registry() { return m_registry; }
    PendingUndo &pendingUndo() { return m_pendingUndo; }
    ShortcutsHelp &help() { return m_help; }

private:
    AppShortcutRegistry m_registry;
    PendingUndo m_pendingUndo;
    ShortcutsHelp m_help;
    Subscription m_dispatch;
    QPointer<AppShortcuts> m_rootShortcuts; // uses the members above, so it goes with them
};
