#pragma once

#include "common/observable/subscription.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/pending_undo.h"
#include "shell/keyboard/shortcuts_help.h"
#include "shell/menu/menu_services.h"

#include <QPointer>
#include <memory>

class AppKeyFilter;
class AppShortcuts;
class AppRoot;
class FirstRunCoachTour;
class FocusedButtonKeys;
class GlobalMenuHost;

// The keyboard framework joined to the app shell: the root shortcuts over the shell's navigator,
// dialog layer and message bar, the global menu on the window's top layer, and the dispatcher
// behind the hardware-key handlers. Screens take the registry, the pending undo, the help and the
// menu from here.
class ShellKeyboard {
public:
    // The tour, when there is one, hears of the menu's openings of the Rodo Dad.
    ShellKeyboard(AppRoot &root, AppKeyFilter &keys, FirstRunCoachTour *tour = nullptr);
    ~ShellKeyboard();
    ShellKeyboard(const ShellKeyboard &) = delete;
    ShellKeyboard &operator=(const ShellKeyboard &) = delete;

    AppShortcutRegistry &registry() { return m_registry; }
    PendingUndo &pendingUndo() { return m_pendingUndo; }
    ShortcutsHelp &help() { return m_help; }
    MenuServices &menu() { return m_menu; }
    GlobalMenuHost &menuHost();

private:
    AppShortcutRegistry m_registry;
    PendingUndo m_pendingUndo;
    ShortcutsHelp m_help;
    MenuServices m_menu;
    Subscription m_dispatch;
    QPointer<GlobalMenuHost> m_menuHost;
    std::unique_ptr<FocusedButtonKeys> m_buttonKeys; // after the open menu's keys, ahead of every screen's
    QPointer<AppShortcuts> m_rootShortcuts; // uses the members above, so it goes with them
};
