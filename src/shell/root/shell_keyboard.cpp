/*
 * Wires the menu host, focused-button keys and root shortcuts over shared members, and deletes the
 * menu host and shortcuts first when it goes. The constructor installs the key dispatch among its
 * members, then makes the menu host, then the button keys.
 */
#include "shell/root/shell_keyboard.h"

#include "shell/keyboard/focused_button_keys.h"
#include "shell/menu/app_shortcuts.h"
#include "shell/menu_widgets/global_menu_host.h"
#include "shell/root/app_root.h"
#include "shell/root/focus_key_dispatch.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_message_bar.h"

ShellKeyboard::ShellKeyboard(AppRoot &root, AppKeyFilter &keys, FirstRunCoachTour *tour)
    : m_help(m_registry, root.pages()), m_menu(tour), m_dispatch(installFocusKeyDispatch(keys, &root))
{
    m_menuHost = new GlobalMenuHost(m_menu.controller, root.layer(RootLayer::globalMenu), keys, root.clock());
    m_buttonKeys = std::make_unique<FocusedButtonKeys>(keys);
    m_rootShortcuts = new AppShortcuts(&root, AppShortcuts::Services{.routes = root.pages(),
                                                                     .pendingUndo = m_pendingUndo,
                                                                     .help = m_help,
                                                                     .messageBar = &root.messages(),
                                                                     .menu = &m_menu.controller});
}

GlobalMenuHost &ShellKeyboard::menuHost()
{
    return *m_menuHost;
}

ShellKeyboard::~ShellKeyboard()
{
    // Both use members of this object, so they go before those are destroyed. A QPointer is null
    // if its object has already been deleted, and deleting null does nothing.
    delete m_rootShortcuts.data();
    delete m_menuHost.data();
}
