/*
 * Builds the global menu host and the root shortcuts over the app root, and takes both down by
 * hand in the destructor.
 */
#include "ui/shell/shell_keyboard.h"

#include "keyboard/app_shortcuts.h"
#include "ui/menu/global_menu_host.h"
#include "ui/shell/app_root.h"
#include "ui/shell/focus_key_dispatch.h"
#include "ui/shell/page_stack.h"
#include "ui/shell/shell_message_bar.h"

ShellKeyboard::ShellKeyboard(AppRoot &root, AppKeyFilter &keys, FirstRunCoachTour *tour)
    : m_help(m_registry, root.pages()), m_menu(tour), m_dispatch(installFocusKeyDispatch(keys, &root))
{
    m_menuHost = new GlobalMenuHost(m_menu.controller, root.layer(RootLayer::globalMenu), keys, root.clock());
    m_rootShortcuts =
        new AppShortcuts(&root, AppShortcuts::Services{root.pages(), m_pendingUndo, m_help, &root.messages(), &m_menu.controller});
}

GlobalMenuHost &ShellKeyboard::menuHost()
{
    return *m_menuHost;
}

ShellKeyboard::~ShellKeyboard()
{
    // The shortcuts were built over m_pendingUndo, m_help and the menu controller, so they go
    // before those members do. data() is null for an object already destroyed, and deleting null
    // does nothing.
    delete m_rootShortcuts.data();
    delete m_menuHost.data();
}
