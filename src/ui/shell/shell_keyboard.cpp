#include "ui/shell/shell_keyboard.h"

#include "keyboard/app_shortcuts.h"
#include "ui/shell/app_root.h"
#include "ui/shell/focus_key_dispatch.h"
#include "ui/shell/page_stack.h"
#include "ui/shell/shell_message_bar.h"

ShellKeyboard::ShellKeyboard(AppRoot &root, AppKeyFilter &keys, GlobalMenuPlace *menu)
    : m_help(m_registry, root.pages()), m_dispatch(installFocusKeyDispatch(keys, &root))
{
    m_rootShortcuts = new AppShortcuts(&root, AppShortcuts::Services{root.pages(), m_pendingUndo, m_help, &root.messages(), menu});
}

ShellKeyboard::~ShellKeyboard()
{
    delete m_rootShortcuts.data();
}
